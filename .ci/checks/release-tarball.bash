#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release tarball is the same bytes from any clone, exactly the tracked files, and builds, tests and packages.
# Made by BUILDING.md's command in two clones, it must be byte for byte the same and hold exactly the
# files that git tracks; unpacked, the README's Quick start writes the table, its test command passes
# every case, and BUILDING.md's package command makes the package.
# needs: packages build-deps
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

another_clone "$work/second/value-table"
bash -euo pipefail -c "$dist_command"
(cd "$work/second/value-table" && bash -euo pipefail -c "$dist_command")
tarball=build/value-table-$version.tar.gz
cmp "$tarball" "$work/second/value-table/$tarball"
tar -tzf "$tarball" | grep -v '/$' | sed "s|^value-table-$version/||" | sort >"$work/released"
git ls-files | sort | diff -u - "$work/released"
mkdir "$work/release"
tar -xzf "$tarball" -C "$work/release"
release=$work/release/value-table-$version
(cd "$release" && bash -euo pipefail -c "$quick_start") | tail -n 10 | cmp - "$work/table"
"$release/build/value-table" | cmp - "$work/table"
(cd "$release" && bash -euo pipefail -c "$test_command") 2>&1 | tee "$work/release.log"
all_ran "$work/release.log"
(cd "$release" && bash -euo pipefail -c "$package_command")
test -f "$work/release/value-table_$(debian_version)_$arch.deb"
