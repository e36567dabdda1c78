#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# i386: the whole suite run natively by this kernel, and lld's verdict on an i386 static PIE.
# BUILDING.md's dev-i386 workflow passes every case, the fault launcher and the sweeps included, and
# its program writes the table. lld 14 links an i386 static PIE that crashes in _start, which the probe
# must see; lld 19 links one that runs, in an order that every CPU vendor records alike.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

$i386_command --fresh 2>&1 | tee "$work/i386.log"
all_ran "$work/i386.log"
out/dev-i386/value-table | cmp - "$work/table"
lld_verdict "$work/i386.log"
# Where lld links it, i386 too is linked in an order recorded on this machine's CPU.
if ! grep -q 'a static PIE linked by lld does not run' "$work/i386.log"; then
    same_on_every_vendor "$PWD/out/dev-i386" qemu-i386
fi
