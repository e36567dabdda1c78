#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# HACKING.md's account of CI is what .ci/run --list prints, and every block that CI reads is marked.
# The block marked ci: checks in HACKING.md must be .ci/run --list's output to the letter, and every
# mark that the scripts read must be in its file and yield something.
# needs:
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

.ci/run --list >"$work/list"
doc_block HACKING.md checks >"$work/documented"
diff -u "$work/documented" "$work/list"
doc_all_packages >/dev/null
echo "every mark read: $(grep -ho '<!-- ci: [a-z0-9-]* -->' README.md BUILDING.md HACKING.md | wc -l) marks"
