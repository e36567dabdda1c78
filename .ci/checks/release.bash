#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release tarball and the source package: one tree a version, the same bytes from any clone.
# BUILDING.md's dist command, in two clones, makes the same tarball, which holds exactly the files that
# git tracks, and is named value-table-VERSION only at the release's commit, value-table-VERSION-N-gHASH
# after it; unpacked, the README's Quick start writes the table there (the package check builds, tests
# and packages it). After the release, BUILDING.md's source package commands make none. At the
# release, they make a 3.0 (quilt) source package with a Debian revision, in a tree holding what
# builds leave (build/, out/, obj-*/) and in a clean clone: the same .orig, byte for byte the tarball,
# and the same Debian tarball, which holds nothing of those folders; lintian finds no error or warning.
# needs: @quick-start-packages @package-tools build-deps
# takes: about 20 seconds
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

# The commit that made the release is the one that gave CHANGELOG.md its section for the version.
release=$(git log -1 --format=%H "-S## [$version] - " -- CHANGELOG.md)
if [[ $release == "$(git rev-parse HEAD)" ]]; then
    name=value-table-$version
else
    name=value-table-$version-$(git rev-list --count "$release..HEAD")-g$(git rev-parse --short=12 HEAD)
fi
another_clone "$work/second/value-table"
bash -euo pipefail -c "$dist_command" >/dev/null
(cd "$work/second/value-table" && bash -euo pipefail -c "$dist_command") >/dev/null
tarball=build/$name.tar.gz
cmp "$tarball" "$work/second/value-table/$tarball"
[[ $(echo build/*.tar.gz) == "$tarball" ]]
tar -tzf "$tarball" | grep -v '/$' | sed "s|^$name/||" | sort >"$work/released"
git ls-files | sort | diff -u - "$work/released"
mkdir "$work/release"
tar -xzf "$tarball" -C "$work/release"
(cd "$work/release/$name" && bash -euo pipefail -c "$quick_start_build") >"$work/release.log"
(cd "$work/release/$name" && bash -euo pipefail -c "$quick_start_run") | is_table "the Quick start in the release"

[[ $(cat debian/source/format) == "3.0 (quilt)" ]]
debian=$(debian_version)
[[ $debian == "$version-"* ]]
mkdir "$work/used" "$work/clean"
another_clone "$work/used/value-table"
another_clone "$work/clean/value-table"
if [[ $name != "value-table-$version" ]]; then
    step "no source package but from the release: HEAD is $name"
    if (cd "$work/clean/value-table" && bash -euo pipefail -c "$source_package_commands") >"$work/refused.log" 2>&1; then
        fail "BUILDING.md's source package commands made $version's source package from $name"
    fi
    tail -n 3 "$work/refused.log"
    exit 0
fi
for folder in build out "obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)"; do
    mkdir -p "$work/used/value-table/$folder/sub"
    echo "left by a build" >"$work/used/value-table/$folder/sub/file"
done
for tree in used clean; do
    step "the source package, in the $tree tree"
    (cd "$work/$tree/value-table" && bash -euo pipefail -c "$source_package_commands")
    lintian_clean "$work/$tree/value-table_${debian}_source.changes"
done
cmp "$tarball" "$work/clean/value-table_$version.orig.tar.gz"
for file in "value-table_$version.orig.tar.gz" "value-table_$debian.debian.tar.xz"; do
    cmp "$work/used/$file" "$work/clean/$file"
done
if tar -tJf "$work/used/value-table_$debian.debian.tar.xz" | grep -E '(^|/)(build|out|obj-[^/]*)/'; then
    fail "the Debian tarball holds a build folder"
fi
