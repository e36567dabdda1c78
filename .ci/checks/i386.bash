#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# i386: the whole suite run natively by this kernel.
# BUILDING.md's dev-i386 workflow passes every case, the fault launcher and the sweeps included, and
# its program writes the table.
# needs: arch:i386 @i386 @quick-start-packages
# takes: about 40 seconds
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

$i386_command --fresh 2>&1 | tee "$work/i386.log"
all_ran "$work/i386.log"
out/dev-i386/value-table | is_table "the i386 program"
