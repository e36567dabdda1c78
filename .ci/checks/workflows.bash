#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command that HACKING.md lists before you send a change passes, each workflow with every case run.
# Side by side, each with a /tmp of its own that it must leave empty, as $TMPDIR.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

contributor_commands leaves_nothing
