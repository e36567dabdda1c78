#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a clean Debian 13 root, a user unlike ours gets the same table, cases and bytes.
# mmdebstrap makes the root (minbase), the tree is cloned into it, and the driver runs the unlike
# check there, with Debian 13's GCC, glibc, CMake and Ninja.
# needs: root mmdebstrap
# takes: about 2½ minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

root_options=()
in_new_root trixie unlike
