#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command that HACKING.md lists before you send a change passes, each workflow with every case run.
# Side by side, each but the README's own (the readme check runs it), and each must leave nothing in
# /tmp or $TMPDIR.
# needs: root @quick-start-packages @contributor-packages
# takes: about a minute
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

# With a /tmp of its own, since the checks beside it write to the machine's; the README's own is the
# readme check's.
contributor_commands leaves_nothing "$test_command"
