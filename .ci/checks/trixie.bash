#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a clean Debian 13 root, a newcomer's path works to its end, and so does a user's unlike ours.
# mmdebstrap makes the root (minbase) and the tree is cloned into it; the driver runs the newcomer and
# then the unlike check there, with Debian 13's GCC, glibc and CMake.
# needs: root mmdebstrap
# takes: about 4 minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

root_options=()
in_new_root trixie newcomer unlike
