#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's two commands give the table and every case, leave nothing behind, and build a static PIE, hardened.
# In a fresh clone: the Quick start's command writes the table; its program is a static PIE with
# packed relative relocations, fully RELRO, with each hardening flag on main.cpp's compile line and the CET property on its object; the
# test command, configured afresh, passes every case and leaves nothing in /tmp or $TMPDIR.
# needs: root @quick-start-packages jq
# takes: about 20 seconds
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

bash -euo pipefail -c "$quick_start_build" >"$work/quick-start.log"
bash -euo pipefail -c "$quick_start_run" | is_table "the Quick start"
build/value-table | is_table build/value-table
static_pie build/value-table
full_relro build/value-table
in_c readelf -dW build/value-table | grep -q '(RELR)' || fail "build/value-table: no packed relative relocations"
hardened build "IBT, SHSTK" -fcf-protection=full

step "the README's test command"
leaves_nothing "$test_command --fresh" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
