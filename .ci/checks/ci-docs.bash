#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# HACKING.md's account of CI is what .ci/run --list prints, and every block that CI reads is marked.
# The block marked ci: checks in HACKING.md must be .ci/run --list's output to the letter; every mark
# in the docs must yield something, and every mark that a check's needs name must be in a doc.
# needs:
# takes: a few seconds
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

.ci/run --list >"$work/list"
doc_block HACKING.md checks >"$work/documented"
diff -u "$work/documented" "$work/list"
# Every mark yields a block, and every mark that a check's needs name is in a doc.
for file in README.md BUILDING.md HACKING.md; do
    for mark in $(sed -n 's/^<!-- ci: \([a-z0-9-]*\) -->$/\1/p' "$file"); do
        doc_block "$file" "$mark" >/dev/null
    done
done
for mark in $(sed -n 's/^# needs: //p' .ci/checks/*.bash | tr ' ' '\n' | sed -n 's/^@//p' | sort -u); do
    doc_packages "$(doc_of_mark "$mark")" "$mark" >/dev/null
done
echo "every mark read: $(grep -ho '<!-- ci: [a-z0-9-]* -->' README.md BUILDING.md HACKING.md | wc -l) marks"
