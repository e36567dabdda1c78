#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed package passes its autopkgtest in a clean Debian 13 root, and a broken one fails it.
# The package that BUILDING.md's command makes is tested by autopkgtest as installed, in a clean
# Debian 13 root: the exact table, a locale whose decimal point is a comma, /dev/full and a closed
# standard output. A package whose program writes eleven lines must fail it.
# needs: packages build-deps
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

debian=$(debian_version)
# Each run gets a root of its own, made anew: autopkgtest installs into it.
tested() {
    rm -rf "$work/root"
    make_root trixie "$work/root" --variant=apt
    # The testbed makes its folders where TMPDIR says, which is a folder of this machine.
    with_root_mounted "$work/root" env -u TMPDIR autopkgtest -U "$1" "$2/" -- chroot "$work/root"
}
DEB_BUILD_OPTIONS=nocheck bash -euo pipefail -c "$package_command" >"$work/package.log" 2>&1
step "autopkgtest on the package"
tested "$work/value-table_${debian}_$arch.deb" "$clone" 2>&1 | tee "$work/passes.log"

step "autopkgtest on a package whose program writes eleven lines"
another_clone "$work/broken/value-table"
sed -i 's/d < static_cast<double>(0\.01)/d < static_cast<double>(0.0105)/' "$work/broken/value-table/main.cpp"
if cmp -s main.cpp "$work/broken/value-table/main.cpp"; then
    fail "main.cpp was not broken: its loop is not as this check knows it"
fi
(cd "$work/broken/value-table" && DEB_BUILD_OPTIONS=nocheck bash -euo pipefail -c "$package_command") >"$work/broken.log" 2>&1
if tested "$work/broken/value-table_${debian}_$arch.deb" "$work/broken/value-table" >"$work/fails.log" 2>&1; then
    cat "$work/fails.log"
    fail "autopkgtest passed a program that writes eleven lines"
fi
grep -E '^(ok|FAIL) ' "$work/fails.log"
grep -q '^FAIL table: not the table' "$work/fails.log"
