#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source package is 3.0 (quilt) with the release tarball as its .orig, the same from any tree.
# BUILDING.md's commands make it in a tree where the README's commands ran and in a clean clone: the
# two give the same .orig, byte for byte the dist tarball, and the same Debian tarball, which holds
# nothing of build/ or out/; the version has a Debian revision; lintian finds no error or warning.
# needs: packages build-deps
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

[[ $(cat debian/source/format) == "3.0 (quilt)" ]]
debian=$(debian_version)
[[ $debian == "$version-"* ]]
step "in a tree where the README's commands ran"
mkdir "$work/used" "$work/clean"
another_clone "$work/used/value-table"
another_clone "$work/clean/value-table"
(cd "$work/used/value-table" && bash -euo pipefail -c "$quick_start && $test_command") >"$work/used.log" 2>&1
[[ -d $work/used/value-table/build && -d $work/used/value-table/out ]]
for tree in used clean; do
    step "the source package, in the $tree tree"
    (cd "$work/$tree/value-table" && bash -euo pipefail -c "$source_package_commands")
    lintian -I --fail-on error,warning "$work/$tree/value-table_${debian}_source.changes"
done
(cd "$work/clean/value-table" && bash -euo pipefail -c "$dist_command")
cmp "$work/clean/value-table/build/value-table-$version.tar.gz" "$work/clean/value-table_$version.orig.tar.gz"
for file in "value-table_$version.orig.tar.gz" "value-table_$debian.debian.tar.xz"; do
    cmp "$work/used/$file" "$work/clean/$file"
done
if tar -tJf "$work/used/value-table_$debian.debian.tar.xz" | grep -E '(^|/)(build|out|obj-[^/]*)/'; then
    fail "the Debian tarball holds a build folder"
fi
