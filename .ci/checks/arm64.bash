#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# arm64: the suite under qemu but its memory sweeps, and the cross-built package, whose build runs the same.
# BUILDING.md's dev-arm64 workflow passes every case it builds under qemu-aarch64; its program writes
# the table and is hardened for BTI and PAC. BUILDING.md's cross package command, with its tests, runs
# every case it builds under qemu; the package is arm64's, lintian-clean, its program writes the table under qemu,
# and, as the native package's, it links the C and C++ libraries shared.
# needs: root builder build-deps:arm64 @arm64 @package-tools jq
# takes: about 1½ minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

$arm64_command --fresh 2>&1 | tee "$work/arm64.log"
all_ran "$work/arm64.log"
qemu-aarch64 out/dev-arm64/value-table | is_table "the arm64 program"
hardened out/dev-arm64 "BTI, PAC" -mbranch-protection=standard

step "the arm64 package, cross-built with its tests"
debian=$(debian_version)
builder_clone arm64
# On one line: after a pipeline over lines that holds a subshell, bash numbers the lines one short.
tree=$work/builder/arm64/value-table
(cd "$tree" && as_builder bash -euo pipefail -c "$cross_package_command") 2>&1 | tee "$work/arm64-package.log"
all_ran "$work/arm64-package.log"
arm64_deb=$work/builder/arm64/value-table_${debian}_arm64.deb
dpkg-deb -f "$arm64_deb" Architecture | grep -qx arm64
lintian_clean "$work/builder/arm64/value-table_${debian}_arm64.changes"
dpkg-deb -x "$arm64_deb" "$work/arm64"
qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/arm64/usr/bin/value-table" | is_table "the arm64 package's program"
links_shared "$arm64_deb" "$work/arm64/usr/bin/value-table"
