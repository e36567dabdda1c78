#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package installs, removes and purges cleanly, as Debian's piuparts checks every package.
# piuparts, in a copy of the clean Debian 12 root, installs the package that sbuild built for Debian 12
# on amd64, removes and purges it, and finds nothing left behind and nothing broken.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

mkdir "$work/root"
tar -xf "$VALUE_TABLE_CI_SHARED/roots/bookworm.tar" -C "$work/root"
piuparts --existing-chroot="$work/root" --distribution=bookworm --tmpdir="$work" \
    "$(echo "$VALUE_TABLE_CI_SHARED"/packages/bookworm-amd64/value-table_*_amd64.deb)"
