#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every block of the docs that is marked for CI yields something, and a script of CI's reads it.
# A script names a block by its file and mark (README.md quick-start); a block that none names would
# be a statement that no check runs.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

for file in README.md BUILDING.md HACKING.md; do
    for mark in $(sed -n 's/^<!-- ci: \([a-z0-9-]*\) -->$/\1/p' "$file"); do
        doc_block "$file" "$mark" >/dev/null
        grep -rqF -- "$file $mark" .ci/run .ci/lib.sh .ci/CMakeLists.txt .ci/checks || fail "$file: no script of CI's reads the block marked <!-- ci: $mark -->"
        echo "$file $mark"
    done
done
