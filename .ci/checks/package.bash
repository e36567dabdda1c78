#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, built by an ordinary user as BUILDING.md says, passes as Debian checks it.
# Its log shows every case run and passed and no undefined substitution variable; lintian finds no
# error, warning or unused override in the .changes, nor blhc in the log; beside it lies the -dbgsym
# package; it holds exactly its files, README.Debian among them; its program writes the table, is a
# PIE, fully RELRO, linked in its start-up order, with Debian's flags and the project's each once on
# main.cpp's compile line; its manual page passes mandoc; the changelogs and the page name the
# project's version; Built-Using names the glibc source of the installed libc6-dev; the copyright
# names the LGPL-2.1 of the glibc it embeds; and debian/control says Multi-Arch and the CMake it needs.
# needs: packages build-deps builder
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

debian=$(debian_version)
builder_clone package
package=$work/builder/package
(cd "$package/value-table" && as_builder bash -euo pipefail -c "$package_command") 2>&1 | tee "$package/build.log"
all_ran "$package/build.log"
if grep -n 'substitution variable .* used, but is not defined' "$package/build.log"; then
    fail "the package's build left a substitution variable undefined"
fi
changes=$package/value-table_${debian}_$arch.changes
deb=$package/value-table_${debian}_$arch.deb
lintian -I --fail-on error,warning "$changes" | tee "$work/lintian.log"
if grep -q 'unused-override' "$work/lintian.log"; then
    fail "lintian: the package carries an override that lintian does not use"
fi
in_c blhc --all --debian "$package/build.log"
test -f "$package/value-table-dbgsym_${debian}_$arch.deb"
in_c dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/packaged"
printf '%s\n' ./usr/bin/value-table ./usr/share/doc/value-table/README.Debian \
    ./usr/share/doc/value-table/changelog.Debian.gz ./usr/share/doc/value-table/changelog.gz \
    ./usr/share/doc/value-table/copyright ./usr/share/lintian/overrides/value-table \
    ./usr/share/man/man1/value-table.1.gz | diff -u - "$work/packaged"
dpkg-deb -x "$deb" "$work/unpacked"
"$work/unpacked/usr/bin/value-table" | cmp - "$work/table"
in_c readelf -hW "$work/unpacked/usr/bin/value-table" | grep -q 'Type: *DYN'
full_relro "$work/unpacked/usr/bin/value-table"
mandoc -Tlint -W warning "$work/unpacked/usr/share/man/man1/value-table.1.gz"
# The release is named once, in CMakeLists.txt; the changelogs and the manual page must agree with it.
zcat "$work/unpacked/usr/share/doc/value-table/changelog.Debian.gz" | head -n 1 | grep -q "^value-table ($version-[0-9]*) "
zcat "$work/unpacked/usr/share/doc/value-table/changelog.gz" | grep -q "^## \[$version\] - "
zcat "$work/unpacked/usr/share/man/man1/value-table.1.gz" | grep -q "^\.TH VALUE-TABLE 1 [0-9-]* \"value-table $version\""
grep -q 'LGPL-2\.1' "$work/unpacked/usr/share/doc/value-table/copyright"
[[ $(dpkg-deb -f "$deb" Multi-Arch) == foreign ]]
grep -q '^Build-Depends: cmake (>= 3\.25),$' debian/control

# The program, built by debhelper: in its start-up order, with Debian's flags and the project's, each
# once on main.cpp's compile line.
obj=$package/value-table/obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)
ordered "$obj"
read -ra debian_flags <<<"$(cd "$package/value-table" && export DEB_BUILD_MAINT_OPTIONS=hardening=+all &&
    echo "$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)")"
flags_on "$(compile_line "$obj")" with "${debian_flags[@]}"
hardened "$obj" "IBT, SHSTK"
twice=$(compile_line "$obj" | tr ' ' '\n' | sort | uniq -d)
if [[ -n $twice ]]; then
    fail "main.cpp compiled with these flags twice: $twice"
fi
# A static package names the glibc source it embeds, at the version of the libc6-dev it was linked
# from.
built_using=$(dpkg-deb -f "$deb" Built-Using)
echo "$deb: Built-Using: $built_using"
[[ $built_using == "glibc (= $(dpkg-query -W -f='${source:Version}' "libc6-dev:$arch"))" ]]
