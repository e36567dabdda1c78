#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's two commands give the table and every case, on the program that the Quick start builds.
# In a fresh clone: the Quick start's command writes the table; the test command, configured afresh,
# passes every case (the build's promises among them: a static PIE, packed relocations, its
# hardening) and leaves nothing in /tmp or $TMPDIR; the program it tested is the Quick start's, byte
# for byte.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

quick_start=$(quick_start)
[[ $quick_start == *" && "* ]] || fail "README.md: the Quick start is no build followed by a run: $quick_start"
bash -euo pipefail -c "${quick_start% && *}" >"$work/quick-start.log"
bash -euo pipefail -c "${quick_start##* && }" | is_table "the Quick start"

step "the README's test command"
leaves_nothing "$(test_command) --fresh" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
cmp build/value-table out/test/value-table
