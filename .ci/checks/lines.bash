#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An install block of the docs, run as written on a clean machine, gives what its commands need.
# In a clean root of $VALUE_TABLE_CI_SUITE, as root: the README's Quick start lines (but where the
# block is the one that the program alone needs), then the block $VALUE_TABLE_CI_BLOCK names, as
# written; then, as an ordinary user, the commands it is there for (its other lines, or those of
# the block $VALUE_TABLE_CI_FOR names), and where a command runs cases, every case run and passed
# (but a package's build, with nocheck).
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check
in_clean_root

read -r file mark <<<"$VALUE_TABLE_CI_BLOCK"
read -r for_file for_mark <<<"${VALUE_TABLE_CI_FOR:-$VALUE_TABLE_CI_BLOCK}"
[[ $mark == build-packages ]] || doc_apt_lines README.md quick-start-packages
doc_apt_lines "$file" "$mark"
useradd --create-home newcomer
cp -r . /home/newcomer/value-table
chown -R newcomer: /home/newcomer/value-table
commands=$(doc_block "$for_file" "$for_mark" | grep -Ev "$install_line")
while read -r command; do
    step "$command"
    # A package's own build runs no case here: sbuild's builds run them, and the lines are what is proven.
    runuser -u newcomer -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/newcomer CMAKE_BUILD_PARALLEL_LEVEL="$threads" \
        CTEST_PARALLEL_LEVEL="$threads" DEB_BUILD_OPTIONS="nocheck parallel=$threads" \
        bash -euo pipefail -c "cd ~/value-table && $command" 2>&1 | tee "$work/run.log"
    if grep -q 'tests passed\|tests failed' "$work/run.log"; then
        all_ran "$work/run.log"
    fi
done <<<"$commands"
