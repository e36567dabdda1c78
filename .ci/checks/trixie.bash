#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a clean Debian 13 root: a newcomer's path, a user unlike ours, then every check above with Ninja.
# mmdebstrap makes the root (minbase) and the tree is cloned into it; the driver runs there the
# newcomer and unlike checks, then every check that runs on any Debian machine, with
# CMAKE_GENERATOR=Ninja, Debian 13's GCC, Clang, lld, glibc, CMake, clang-format and clang-tidy, so that
# each generator is checked by one of the two legs.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

make_root trixie "$work/trixie"
in_root "$work/trixie" env VALUE_TABLE_CI_ROOT=trixie bash /src/value-table/.ci/run newcomer unlike
in_root "$work/trixie" env VALUE_TABLE_CI_ROOT=trixie CMAKE_GENERATOR=Ninja bash /src/value-table/.ci/run "${here_checks[@]}"
