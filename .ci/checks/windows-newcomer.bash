#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# BUILDING.md's Windows lines, run as written after the README's in a clean root, pass every case.
# In a clean root of $VALUE_TABLE_CI_SUITE, as root: the README's Quick start apt lines, then the
# Windows block's own; then, as an ordinary user, each of its workflows, every Windows case run and
# passed under the Wine that those lines installed, 64-bit and 32-bit.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check
in_clean_root

doc_apt_lines README.md quick-start-packages
doc_apt_lines BUILDING.md windows
useradd --create-home newcomer
cp -r . /home/newcomer/value-table
chown -R newcomer: /home/newcomer/value-table
while read -r workflow; do
    step "$workflow"
    runuser -u newcomer -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/newcomer CMAKE_BUILD_PARALLEL_LEVEL="$threads" \
        CTEST_PARALLEL_LEVEL="$threads" bash -euo pipefail -c "cd ~/value-table && $workflow" 2>&1 | tee "$work/windows.log"
    all_ran "$work/windows.log"
done < <(doc_block BUILDING.md windows | grep '^cmake --workflow ')
