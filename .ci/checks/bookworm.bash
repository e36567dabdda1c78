#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a clean Debian 12 root, a newcomer's path works as the README gives it.
# mmdebstrap makes the root (minbase), the tree is cloned into it, and the driver runs the newcomer
# check there, before anything else is installed.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

make_root bookworm "$work/bookworm"
in_root "$work/bookworm" env VALUE_TABLE_CI_ROOT=bookworm bash /src/value-table/.ci/run newcomer
