#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A newcomer on a minimal Debian follows the README to its last command with its lines alone.
# In a clean root, before anything else is installed: the README's Quick start apt lines as written,
# as root; then, as an ordinary user in a copy of the tree that user owns, its build-and-run command,
# whose table must be the table, with no probe's "Failed" in configure's output, and its test command,
# every case run and none skipped. Then its Install section: the line that brings man, as root; the
# install, as that user; the program from PATH writes the table and man finds the installed page; the
# removal leaves nothing under ~/.local.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check
in_clean_root
quick_start=$(quick_start)
test_command=$(test_command)

step "the README's apt lines, as written"
doc_apt_lines README.md quick-start-packages
step "the README's two commands, as an ordinary user"
useradd --create-home newcomer
cp -r . /home/newcomer/value-table
chown -R newcomer: /home/newcomer/value-table
as_newcomer() {
    runuser -u newcomer -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/newcomer \
        CMAKE_BUILD_PARALLEL_LEVEL="$threads" CTEST_PARALLEL_LEVEL="$threads" bash -euo pipefail -c "cd ~/value-table && $1"
}
as_newcomer "${quick_start% && *}" | tee "$work/quick-start.log"
as_newcomer "${quick_start##* && }" | is_table "the Quick start"
as_newcomer "$test_command" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
# Configure says nothing that reads as a failure: no probe's "Failed".
if grep -E -- '- Failed$' "$work/quick-start.log" "$work/test.log"; then
    fail "configure printed a failed probe"
fi

step "the README's Install section, to its end"
doc_apt_lines README.md man-packages
as_newcomer "$(doc_block README.md install)"
as_newcomer "$(doc_block README.md installed)" >"$work/installed.log"
sed "/^VALUE-TABLE(1) /,\$d" "$work/installed.log" | is_table "the installed program"
grep -q '^VALUE-TABLE(1) ' "$work/installed.log"
[[ $(as_newcomer 'export PATH="$HOME/.local/bin:$PATH" && man -w value-table') == /home/newcomer/.local/share/man/man1/value-table.1 ]]
as_newcomer "$(doc_block README.md uninstall)"
left=$(find /home/newcomer/.local -type f)
if [[ -n $left ]]; then
    fail "the README's removal left these behind: $left"
fi
