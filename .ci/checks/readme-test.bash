#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's test command passes every case, leaves nothing behind, and builds a static PIE, fully RELRO.
# Configured afresh in a fresh clone, with an empty TMPDIR that must stay empty and a /tmp that must
# stay as it was; the program it builds writes the table, asks for no dynamic loader, and keeps every
# GOT inside the part made read-only before main.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

watch_tmp
TMPDIR=$work/scratch $test_command --fresh 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
left_nothing "$test_command"

in_c readelf -hlW out/test/value-table >"$work/elf"
grep -q 'Type: *DYN' "$work/elf"
if grep -q 'INTERP' "$work/elf"; then
    fail "out/test/value-table asks for a dynamic loader"
fi
full_relro out/test/value-table
out/test/value-table | cmp - "$work/table"
