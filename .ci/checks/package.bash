#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, built once from the release tarball by an ordinary user, passes as Debian checks it.
# BUILDING.md's package command, in the unpacked release tarball, which holds no debian/, with the
# committed debian/: every case runs and passes, and no substitution variable is left undefined;
# lintian finds no error, warning (but the first upload's missing ITP bug, see lintian_clean) or
# override it does not use, nor blhc in the log; beside it lies the -dbgsym package; it holds exactly
# its files, no lintian override among them; its program writes the table, is a PIE, fully RELRO,
# with Debian's flags and the project's each once on main.cpp's compile line (but for
# -fstack-clash-protection, which no macro shows given); its manual page passes mandoc; the changelogs
# and the page name the project's version; it needs libstdc++.so.6 and libc.so.6, Depends on both
# packages and has no Built-Using or Static-Built-Using; debian/control says Multi-Arch, linux-any
# and the CMake it needs.
# The same .deb passes its autopkgtest, installed in a clean Debian 13 root, and that test fails
# each of its cases for a program broken as that case guards against: eleven lines, commas in a comma
# locale, status 0 or a German line on a full disk, silence with standard output closed.
# needs: root builder build-deps @package-tools @quick-start-packages jq blhc mandoc mmdebstrap autopkgtest
# takes: about 1½ minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

# The testbed's root is made while the package builds.
make_root trixie "$work/testbed" --variant=apt >"$work/testbed.log" 2>&1 &
testbed=$!

debian=$(debian_version)
step "the package, from the release tarball"
bash -euo pipefail -c "$dist_command" >/dev/null
package=$work/builder/package
mkdir -p "$package"
tarball=$(echo build/value-table-*.tar.gz)
tar -xzf "$tarball" -C "$package"
mv "$package/$(basename "$tarball" .tar.gz)" "$package/value-table"
if [[ -e $package/value-table/debian ]]; then
    fail "the release tarball holds debian/"
fi
git archive HEAD debian | tar -xf - -C "$package/value-table"
root "building as another user" chown -R value-table-rebuild: "$work/builder"
(cd "$package/value-table" && as_builder bash -euo pipefail -c "$package_command") 2>&1 | tee "$package/build.log"
all_ran "$package/build.log"
if grep -n 'substitution variable .* used, but is not defined' "$package/build.log"; then
    fail "the package's build left a substitution variable undefined"
fi
changes=$package/value-table_${debian}_$arch.changes
deb=$package/value-table_${debian}_$arch.deb
lintian_clean "$changes"
in_c blhc --all --debian "$package/build.log"
test -f "$package/value-table-dbgsym_${debian}_$arch.deb"
in_c dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/packaged"
printf '%s\n' ./usr/bin/value-table ./usr/share/doc/value-table/README.Debian \
    ./usr/share/doc/value-table/changelog.Debian.gz ./usr/share/doc/value-table/changelog.gz \
    ./usr/share/doc/value-table/copyright ./usr/share/man/man1/value-table.1.gz | diff -u - "$work/packaged"
dpkg-deb -x "$deb" "$work/unpacked"
"$work/unpacked/usr/bin/value-table" | is_table "the package's program"
in_c readelf -hW "$work/unpacked/usr/bin/value-table" | grep -q 'Type: *DYN'
full_relro "$work/unpacked/usr/bin/value-table"
mandoc -Tlint -W warning "$work/unpacked/usr/share/man/man1/value-table.1.gz"
# The release is named once, in CMakeLists.txt; the changelogs and the manual page must agree with it.
zcat "$work/unpacked/usr/share/doc/value-table/changelog.Debian.gz" | head -n 1 | grep -q "^value-table ($version-[0-9]*) "
zcat "$work/unpacked/usr/share/doc/value-table/changelog.gz" | grep -q "^## \[$version\] - "
zcat "$work/unpacked/usr/share/man/man1/value-table.1.gz" | grep -q "^\.TH VALUE-TABLE 1 [0-9-]* \"value-table $version\""
[[ $(dpkg-deb -f "$deb" Multi-Arch) == foreign ]]
grep -qx 'Architecture: linux-any' debian/control
grep -q '^Build-Depends: cmake (>= 3\.25),$' debian/control

# The program, built by debhelper: with Debian's flags and the project's, each once on main.cpp's
# compile line.
obj=$package/value-table/obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)
read -ra debian_flags <<<"$(cd "$package/value-table" && export DEB_BUILD_MAINT_OPTIONS=hardening=+all &&
    echo "$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)")"
flags_on "$(compile_line "$obj")" with "${debian_flags[@]}"
hardened "$obj" "IBT, SHSTK"
# -fstack-clash-protection shows in no macro, so it is added where Debian's flags have it too.
twice=$(compile_line "$obj" | tr ' ' '\n' | sort | uniq -d | grep -vx -- -fstack-clash-protection || true)
if [[ -n $twice ]]; then
    fail "main.cpp compiled with these flags twice: $twice"
fi
links_shared "$deb" "$work/unpacked/usr/bin/value-table"

step "the autopkgtest, on this package installed in a clean Debian 13 root"
if ! wait "$testbed"; then
    cat "$work/testbed.log"
    fail "the Debian 13 root for the autopkgtest could not be made"
fi
# The testbed makes its folders where TMPDIR says, which is a folder of this machine.
with_root_mounted "$work/testbed" env -u TMPDIR autopkgtest -U "$deb" "$package/value-table/" -- chroot "$work/testbed" 2>&1 |
    tee "$work/autopkgtest.log"

step "the autopkgtest's own test: a broken program fails the case that guards against its fault"
real=$work/unpacked/usr/bin/value-table
# broken CASE FAULT SCRIPT: a value-table that runs SCRIPT, in which "$real" is the package's program.
broken() {
    local folder=$work/broken/$1
    mkdir -p "$folder/bin" "$folder/tmp"
    printf '#!/bin/sh\nreal=%s\n%s\n' "$real" "$3" >"$folder/bin/value-table"
    chmod +x "$folder/bin/value-table"
    if PATH=$folder/bin:$PATH AUTOPKGTEST_TMP=$folder/tmp sh debian/tests/table >"$folder/log" 2>&1; then
        cat "$folder/log"
        fail "debian/tests/table passed a program that $2"
    fi
    cat "$folder/log"
    grep -q "^FAIL $1:" "$folder/log" || fail "debian/tests/table did not fail its case $1 for a program that $2"
    rm -r "$folder"
}
broken table "writes eleven lines" '"$real" && echo 1.0000000e-02'
broken comma-locale "writes commas in a comma locale" 'case ${LC_ALL:-} in de_DE*) "$real" | tr . , ;; *) exec "$real" ;; esac'
broken device-full "ends in 0 on a full disk" '"$real"; exit 0'
broken device-full "says in German why a write failed" \
    '"$real" 2>/dev/null || { echo "value-table: Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr verfügbar" >&2; exit 1; }'
broken closed "ends in 0, silent, with standard output closed" '[ -e /proc/self/fd/1 ] || exit 0; exec "$real"'
