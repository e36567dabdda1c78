#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A newcomer on a minimal Debian gets the table and every case with the README's lines alone.
# In a clean root, before anything else is installed: the README's Quick start apt lines as written,
# as root; then, as an ordinary user in a copy of the tree that user owns, its build-and-run command,
# whose table must be the table, and its test command, every case run and none skipped.
# needs:
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_clean_root_check

step "the README's apt lines, as written"
readme_apt_lines
step "the README's two commands, as an ordinary user"
useradd --create-home newcomer
cp -r . /home/newcomer/value-table
chown -R newcomer: /home/newcomer/value-table
as_newcomer() {
    runuser -u newcomer -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/newcomer \
        bash -euo pipefail -c "cd ~/value-table && $1"
}
as_newcomer "$quick_start" | tee "$work/quick-start.log"
tail -n 10 "$work/quick-start.log" | cmp - "$work/table"
as_newcomer "$test_command" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
# Where neither lld nor qemu-user is installed, configure says nothing that reads as a failure: no
# probe's "Failed", and no missing tool that it does not call optional.
if grep -E -- '- Failed$' "$work/quick-start.log" "$work/test.log"; then
    fail "configure printed a failed probe"
fi
if grep 'not found: install' "$work/quick-start.log" "$work/test.log" | grep -v 'which is optional'; then
    fail "configure named a missing tool without saying that it is optional"
fi
