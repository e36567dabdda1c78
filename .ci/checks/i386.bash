#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# i386: the whole suite run natively by this kernel.
# BUILDING.md's dev-i386 workflow passes every case, the fault launcher and the sweeps included, and
# its program writes the table.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

$(doc_line BUILDING.md i386 '^cmake --workflow ') --fresh 2>&1 | tee "$work/i386.log"
all_ran "$work/i386.log"
out/dev-i386/value-table | is_table "the i386 program"
