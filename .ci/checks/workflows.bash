#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command that HACKING.md lists before you send a change passes, each workflow with every case run.
# Each workflow is configured afresh, with an empty TMPDIR that must stay empty and a /tmp that must
# stay as it was; the dev-clang build, which Clang links with lld, is in its recorded start-up order.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

watch_tmp
for command in "${contributor_checks[@]}"; do
    if [[ $command == "$test_command" ]]; then continue; fi
    step "$command (as HACKING.md lists it)"
    log=$work/$(tr -c 'a-z0-9-' _ <<<"$command").log
    if [[ $command == "cmake --workflow "* ]]; then
        TMPDIR=$work/scratch $command --fresh 2>&1 | tee "$log"
        all_ran "$log"
        left_nothing "$command"
    else
        $command
    fi
done
ordered out/dev-clang
