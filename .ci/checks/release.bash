#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release tarball and the source package: one tree a version, the same bytes from any clone.
# The copyright years in LICENSE and debian/copyright run from the first commit's to the last's.
# BUILDING.md's dist command, in two clones, makes the same tarball, which holds exactly the files that
# git tracks but debian/, and is named value-table-VERSION only at the release's commit,
# value-table-VERSION-N-gHASH after it; unpacked, the README's Quick start writes the table there (the
# package check builds, tests and packages it). BUILDING.md's source package commands, in a tree
# holding what builds leave and in a clean clone, make a 3.0 (quilt) source package with a Debian
# revision: the same .orig, the release's own tarball (byte for byte dist's, at the release), and the
# same Debian tarball, which holds the committed debian/ and, after the release, the patch of what
# changed since; unpacked, it is HEAD's tree; lintian finds no error or warning. The first upload's
# build there lists the source and the binary package in one .changes. Then a later commit, a Debian
# revision whose entry closes a bug and that changes README.md and removes a file, makes its source
# package against the same .orig, which unpacks to that commit's tree; lintian finds no warning and
# no override it does not use.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check
dist_command=$(doc_line BUILDING.md dist '^cmake ')
source_package_commands=$(doc_block BUILDING.md source-package)
# The first upload's build follows the source package's commands, in the shell that ran them.
first_upload_command=$(grep '^version=' <<<"$source_package_commands")$'\n'$(doc_block BUILDING.md first-upload)
quick_start=$(quick_start)

# The commit that made the release is the one that gave CHANGELOG.md its section for the version.
release=$(git log -1 --format=%H "-S## [$version] - " -- CHANGELOG.md)
if [[ $release == "$(git rev-parse HEAD)" ]]; then
    name=value-table-$version
else
    name=value-table-$version-$(git rev-list --count "$release..HEAD")-g$(git rev-parse --short=12 HEAD)
fi
git clone -q "$VALUE_TABLE_CI_TREE" "$work/second/value-table"
bash -euo pipefail -c "$dist_command" >/dev/null
(cd "$work/second/value-table" && bash -euo pipefail -c "$dist_command") >/dev/null
tarball=build/$name.tar.gz
cmp "$tarball" "$work/second/value-table/$tarball"
[[ $(echo build/*.tar.gz) == "$tarball" ]]
tar -tzf "$tarball" | grep -v '/$' | sed "s|^$name/||" | sort >"$work/released"
git ls-files ':(exclude)debian' | sort | diff -u - "$work/released"
mkdir "$work/release"
tar -xzf "$tarball" -C "$work/release"
(cd "$work/release/$name" && bash -euo pipefail -c "${quick_start% && *}") >"$work/release.log"
(cd "$work/release/$name" && bash -euo pipefail -c "${quick_start##* && }") | is_table "the Quick start in the release"

# The copyright years, in the licence and in debian/copyright, cover every commit's.
read -r first last < <(git log --format=%ad --date=format:%Y | sort -n | sed -n '1p;$p' | paste -sd ' ')
years=$first
[[ $first == "$last" ]] || years=$first-$last
grep -qx "Copyright (c) $years The value-table authors" LICENSE || fail "LICENSE: the copyright years are not $years"
grep -qx "Copyright: $years The value-table authors" debian/copyright || fail "debian/copyright: the years are not $years"
[[ $(cat debian/source/format) == "3.0 (quilt)" ]]
debian=$(dpkg-parsechangelog -SVersion)
[[ $debian == "$version-"* ]]
mkdir "$work/used" "$work/clean"
git clone -q "$VALUE_TABLE_CI_TREE" "$work/used/value-table"
git clone -q "$VALUE_TABLE_CI_TREE" "$work/clean/value-table"
# What builds leave, debhelper's among them, is no part of the source package.
for folder in build out "obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)" debian/.debhelper debian/value-table; do
    mkdir -p "$work/used/value-table/$folder/sub"
    echo "left by a build" >"$work/used/value-table/$folder/sub/file"
done
for tree in used clean; do
    step "the source package, in the $tree tree"
    (cd "$work/$tree/value-table" && bash -euo pipefail -c "$source_package_commands")
    lintian_clean "$work/$tree/value-table_${debian}_source.changes"
done
orig=value-table_$version.orig.tar.gz
for file in "$orig" "value-table_$debian.debian.tar.xz"; do
    cmp "$work/used/$file" "$work/clean/$file"
done
# The .orig is the release's tarball: dist's own at the release, and the release's tree after it.
if [[ $name == "value-table-$version" ]]; then
    cmp "$tarball" "$work/clean/$orig"
fi
tar -tzf "$work/clean/$orig" | grep -v '/$' | sed "s|^value-table-$version/||" | sort >"$work/orig"
git ls-tree -r --name-only "$release" | grep -v '^debian/' | sort | diff -u - "$work/orig"
tar -tJf "$work/used/value-table_$debian.debian.tar.xz" | grep -v '/$' | sort >"$work/packaging"
{
    git ls-files debian | grep -v '^debian/source/local-'
    git diff --quiet "$release" HEAD -- . ':(exclude)debian' || printf '%s\n' debian/patches/debian-changes debian/patches/series
} | sort | diff -u - "$work/packaging"
unpacks_to_head() {
    rm -rf "$work/unpacked" "$work/head"
    dpkg-source -x "$1" "$work/unpacked" >/dev/null
    mkdir "$work/head"
    git archive HEAD ':(exclude)debian/source/local-*' | tar -xf - -C "$work/head"
    diff -r -x .pc -x patches "$work/head" "$work/unpacked" || fail "$1 does not unpack to HEAD's tree"
}
unpacks_to_head "$work/clean/value-table_$debian.dsc"

step "the first upload: the source and the binary package in one .changes"
(cd "$work/clean/value-table" && bash -euo pipefail -c "$first_upload_command") >"$work/first-upload.log"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
changes=$work/clean/value-table_${debian}_$arch.changes
for file in "value-table_$debian.dsc" "$orig" "value-table_$debian.debian.tar.xz" "value-table_${debian}_$arch.deb"; do
    grep -qE "^ [0-9a-f]{32} [0-9]+ [a-z]+ [a-z-]+ $file$" "$changes" || fail "$changes lists no $file"
done
lintian_clean "$changes"

step "a Debian revision, in a later commit: against the same .orig, closing a bug"
mkdir "$work/revision"
git clone -q "$VALUE_TABLE_CI_TREE" "$work/revision/value-table"
cd "$work/revision/value-table"
revision=$version-$((${debian##*-} + 1))
{
    printf 'value-table (%s) unstable; urgency=medium\n\n  * A revision at a later commit. (Closes: #1000000)\n\n' "$revision"
    printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -SMaintainer)" \
        "$(in_c date -u -R -d "@$(($(dpkg-parsechangelog -STimestamp) + 86400))")"
    cat debian/changelog
} >"$work/changelog"
mv "$work/changelog" debian/changelog
echo "A line that the revision's commit adds." >>README.md
git rm -q bench/README.md
git -c user.name=CI -c user.email=ci@value-table.invalid commit -q -am "$revision: README.md changed, bench/README.md removed"
bash -euo pipefail -c "$source_package_commands"
cmp "$work/clean/$orig" "$work/revision/$orig"
unpacks_to_head "$work/revision/value-table_$revision.dsc"
lintian_clean "$work/revision/value-table_${revision}_source.changes"
