#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package that sbuild built holds what it should, and passes its autopkgtest, which can fail.
# The Debian 12 amd64 package holds exactly its files, no lintian override among them, beside its
# -dbgsym package; blhc finds Debian's flags in sbuild's log, each once on main.cpp's compile line with
# the project's (but for -fstack-clash-protection, which no macro shows given); its program writes
# the table; its manual page passes mandoc; the changelogs and the page name the project's version;
# no substitution variable is left undefined; debian/control says linux-any and the CMake it needs.
# It and the arm64 cross build, whose program writes the table under qemu, need libstdc++.so.6 and
# libc.so.6, Depend on both packages and have no Built-Using or Static-Built-Using. The autopkgtest
# passes on the package installed in a clean Debian 13 root, and fails each of its cases for a program
# broken as that case guards against: eleven lines, commas in a comma locale, status 0 or a German
# line on a full disk, a German line there under the comma locale alone, silence with standard
# output closed.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

debian=$(dpkg-parsechangelog -SVersion)
packages=$VALUE_TABLE_CI_SHARED/packages
deb=$packages/bookworm-amd64/value-table_${debian}_amd64.deb
test -f "$packages/bookworm-amd64/value-table-dbgsym_${debian}_amd64.deb"
in_c dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/packaged"
printf '%s\n' ./usr/bin/value-table ./usr/share/doc/value-table/README.Debian \
    ./usr/share/doc/value-table/changelog.Debian.gz ./usr/share/doc/value-table/changelog.gz \
    ./usr/share/doc/value-table/copyright ./usr/share/man/man1/value-table.1.gz | diff -u - "$work/packaged"
dpkg-deb -x "$deb" "$work/unpacked"
"$work/unpacked/usr/bin/value-table" | is_table "the package's program"
mandoc -Tlint -W warning "$work/unpacked/usr/share/man/man1/value-table.1.gz"
# The release is named once, in CMakeLists.txt; the changelogs and the manual page must agree with it.
zcat "$work/unpacked/usr/share/doc/value-table/changelog.Debian.gz" | head -n 1 | grep -q "^value-table ($version-[0-9]*) "
zcat "$work/unpacked/usr/share/doc/value-table/changelog.gz" | grep -q "^## \[$version\] - "
zcat "$work/unpacked/usr/share/man/man1/value-table.1.gz" | grep -q "^\.TH VALUE-TABLE 1 [0-9-]* \"value-table $version\""
[[ $(dpkg-deb -f "$deb" Multi-Arch) == foreign ]]

grep -qx 'Architecture: linux-any' debian/control
grep -q '^Build-Depends: cmake (>= 3\.25),$' debian/control
log=$(echo "$packages"/bookworm-amd64/value-table_*_amd64.build)
if grep -n 'substitution variable .* used, but is not defined' "$log"; then
    fail "the package's build left a substitution variable undefined"
fi
in_c blhc --all --debian "$log"
# The project adds only what Debian's flags lack; -fstack-clash-protection shows in no macro.
twice=$(grep -m1 -- ' -c [^ ]*/main\.cpp$' "$log" | tr ' ' '\n' | grep -- '^-' | sort | uniq -d | grep -vx -- -fstack-clash-protection || true)
[[ -z $twice ]] || fail "main.cpp compiled with these flags twice: $twice"

dpkg-deb -x "$packages/bookworm-amd64-arm64/value-table_${debian}_arm64.deb" "$work/arm64"
[[ $(dpkg-deb -f "$packages/bookworm-amd64-arm64/value-table_${debian}_arm64.deb" Architecture) == arm64 ]]
qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/arm64/usr/bin/value-table" | is_table "the arm64 package's program"
# As Debian's C++ programs are: the C and C++ libraries shared, and nothing embedded to declare.
for built in "$deb:$work/unpacked" "$packages/bookworm-amd64-arm64/value-table_${debian}_arm64.deb:$work/arm64"; do
    in_c readelf -dW "${built#*:}/usr/bin/value-table" >"$work/dynamic"
    for library in libstdc++.so.6 libc.so.6; do
        grep -q "NEEDED.*\[$library\]" "$work/dynamic" || fail "${built#*:} does not need $library"
    done
    for library in libc6 libstdc++6; do
        dpkg-deb -f "${built%%:*}" Depends | grep -q "$library (>= " || fail "${built%%:*} does not depend on $library"
    done
    for field in Built-Using Static-Built-Using; do
        [[ -z $(dpkg-deb -f "${built%%:*}" "$field") ]] || fail "${built%%:*} has a $field field"
    done
done

step "the autopkgtest, on this package installed in a clean Debian 13 root"
mkdir "$work/testbed"
tar -xf "$VALUE_TABLE_CI_SHARED/roots/trixie.tar" -C "$work/testbed"
cp /etc/resolv.conf /etc/hosts "$work/testbed/etc/"
# The testbed makes its folders where TMPDIR says, which is a folder of this machine.
unshare --mount --propagation private bash -euo pipefail -c '
    mount --bind "$1" "$1" && mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" && mount -t tmpfs tmpfs "$1/tmp"
    env -u TMPDIR autopkgtest -U "$2" "$3" -- chroot "$1"' testbed "$work/testbed" "$deb" "$clone/"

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
broken device-full-comma-locale "speaks the comma locale's language on a full disk" \
    'case ${LC_ALL:-} in de_DE*) "$real" 2>/dev/null || { echo "value-table: Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr verfügbar" >&2; exit 1; } ;; *) exec "$real" ;; esac'
broken closed "ends in 0, silent, with standard output closed" '[ -e /proc/self/fd/1 ] || exit 0; exec "$real"'
