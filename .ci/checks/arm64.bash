#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# arm64: the suite under qemu but its memory sweeps, the build's promises for arm64 among them.
# BUILDING.md's dev-arm64 workflow passes every case it builds under qemu-aarch64 (BTI and PAC on
# main.cpp's object among them), and its program writes the table. The arm64 package is sbuild's.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

$(doc_line BUILDING.md arm64 '^cmake --workflow ') --fresh 2>&1 | tee "$work/arm64.log"
all_ran "$work/arm64.log"
qemu-aarch64 out/dev-arm64/value-table | is_table "the arm64 program"
