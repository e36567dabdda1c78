#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A packager who leaves hardening to the distribution gets those flags alone, and BUILDING.md's own.
# With VALUE_TABLE_HARDENING=OFF and a packager's -O2 -fno-stack-protector -D_FORTIFY_SOURCE=2, those
# flags are on main.cpp's compile line and none of the project's, the program is not linked with
# -z now, and it writes the table; BUILDING.md's build with dpkg-buildflags, hardening=+all, has all
# of its compile flags on that line, and its linker flags' full RELRO and BIND_NOW on the program.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

packager_flags=(-O2 -fno-stack-protector -D_FORTIFY_SOURCE=2)
project_flags=(-fstack-protector-strong -fstack-clash-protection "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
cmake -S . -B "$work/packager" -DVALUE_TABLE_HARDENING=OFF "-DCMAKE_CXX_FLAGS=${packager_flags[*]}"
cmake --build "$work/packager" --target value-table
"$work/packager/value-table" | is_table "the packager's build"
flags_on "$(compile_line "$work/packager")" with "${packager_flags[@]}" without "${project_flags[@]}" \
    -D_FORTIFY_SOURCE=3 -fcf-protection=full
if in_c readelf -dW "$work/packager/value-table" | grep -q BIND_NOW; then
    fail "$work/packager/value-table: linked with the project's -z now"
fi

step "BUILDING.md's build with Debian's own flags, all of its hardening on, as its package gets them"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
bash -euo pipefail -c "$(doc_line BUILDING.md dpkg-flags-build '^cmake ')"
build/value-table | is_table "the build with Debian's flags"
read -ra dpkg_flags <<<"$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
flags_on "$(compile_line build)" with "${dpkg_flags[@]}"
# Debian's linker flags, which ask for RELRO and immediate binding, reach the program's link.
dpkg-buildflags --get LDFLAGS | grep -q -- '-z,now'
in_c readelf -dW build/value-table | grep -q BIND_NOW || fail "build/value-table: no BIND_NOW"
in_c readelf -lW build/value-table | grep -q GNU_RELRO || fail "build/value-table: no GNU_RELRO"
