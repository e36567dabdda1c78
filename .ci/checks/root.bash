#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A clean Debian root of $VALUE_TABLE_CI_SUITE, for the checks that install as a newcomer would.
# mmdebstrap makes it (minbase) as a tarball in the fixtures' folder, which each such check unpacks
# anew. testing's Release file may be past the date it gives as valid, which apt is told to forgive.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

options=()
[[ $VALUE_TABLE_CI_SUITE != testing ]] || options=(--aptopt='Acquire::Check-Valid-Until "false"')
mkdir -p "$VALUE_TABLE_CI_SHARED/roots"
mmdebstrap --quiet --variant=minbase "${options[@]}" "$VALUE_TABLE_CI_SUITE" "$work/root.tar"
mv "$work/root.tar" "$VALUE_TABLE_CI_SHARED/roots/$VALUE_TABLE_CI_SUITE.tar"
