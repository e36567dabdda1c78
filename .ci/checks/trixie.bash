#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a clean Debian 13 root, a newcomer's path works to its end as the README gives it.
# mmdebstrap makes the root (minbase), the tree is cloned into it, and the driver runs the newcomer
# check there, with Debian 13's GCC, glibc and CMake, before anything else is installed.
# needs: root mmdebstrap
# takes: about 1½ minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

root_options=()
in_new_root trixie newcomer
