#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dynamic profile and DEB_BUILD_OPTIONS give the packages that they say.
# The pkg.value-table.dynamic profile gives a lintian-clean package with Depends, no Built-Using and no
# lintian override; DEB_BUILD_OPTIONS='nocheck nostrip parallel=3' runs no case, makes no -dbgsym
# package, keeps the symbols and builds with -j3.
# needs: root builder build-deps @package-tools @quick-start-packages
# takes: about half a minute
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

debian=$(debian_version)
step "the dynamic package: Depends, and no Built-Using or lintian override"
builder_clone dynamic
(cd "$work/builder/dynamic/value-table" && as_builder bash -euo pipefail -c "$package_command -Ppkg.value-table.dynamic")
dynamic_deb=$work/builder/dynamic/value-table_${debian}_$arch.deb
lintian -I --fail-on error,warning "$work/builder/dynamic/value-table_${debian}_$arch.changes"
dpkg-deb -f "$dynamic_deb" Depends | grep -q 'libc6 (>= '
[[ -z $(dpkg-deb -f "$dynamic_deb" Built-Using) ]]
if in_c dpkg-deb -c "$dynamic_deb" | grep -q 'lintian/overrides'; then
    fail "$dynamic_deb: a lintian override, which only the static program needs"
fi

step "the package with DEB_BUILD_OPTIONS='nocheck nostrip parallel=3'"
builder_clone options
(cd "$work/builder/options/value-table" && as_builder env DEB_BUILD_OPTIONS='nocheck nostrip parallel=3' \
    bash -euo pipefail -c "$package_command") >"$work/options.log" 2>&1
if grep -q 'tests passed' "$work/options.log"; then
    fail "nocheck: the suite ran"
fi
grep -q -- '-j3' "$work/options.log"
if [[ -e $work/builder/options/value-table-dbgsym_${debian}_$arch.deb ]]; then
    fail "nostrip: a -dbgsym package was made"
fi
dpkg-deb -x "$work/builder/options/value-table_${debian}_$arch.deb" "$work/options"
in_c readelf -SW "$work/options/usr/bin/value-table" | grep -q ' \.symtab '
