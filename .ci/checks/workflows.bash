#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command that HACKING.md lists before you send a change passes, each workflow with every case run.
# Each workflow but the README's own (the readme check runs it) is configured afresh, and must leave
# nothing in /tmp or $TMPDIR; then the formatting of every source.
# needs: root @quick-start-packages @contributor-packages
# takes: about 3 minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

for command in "${contributor_checks[@]}"; do
    if [[ $command == "$test_command" ]]; then continue; fi
    step "$command (as HACKING.md lists it)"
    log=$work/$(tr -c 'a-z0-9-' _ <<<"$command").log
    if [[ $command == "cmake --workflow "* ]]; then
        leaves_nothing "$command --fresh" 2>&1 | tee "$log"
        all_ran "$log"
    else
        $command
    fi
done
