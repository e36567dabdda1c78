#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a clean Debian testing root, a contributor's path works with the next release's compilers.
# mmdebstrap makes the root (minbase); the mirror's testing suite may be past the date its Release file
# gives as valid, so apt is told not to hold that against it. The driver runs the contributor check
# there.
# needs: root mmdebstrap
# takes: about 4 minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

root_options=(--aptopt='Acquire::Check-Valid-Until "false"')
in_new_root testing contributor
