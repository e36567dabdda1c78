#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package asks for lld and qemu-user only where its start-up order is recorded and proven.
# With lld and qemu-user taken out of a copy of the package database, dpkg-checkbuilddeps still demands
# them on amd64, and demands neither in the dynamic profile nor for an armhf cross build without its
# tests; debian/rules links in the order on exactly the architectures that debian/control lists, and
# in none elsewhere or in the dynamic profile.
# needs: packages build-deps
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

cp -a /var/lib/dpkg "$work/dpkg"
awk -v RS= -v ORS='\n\n' '!/^Package: (lld|lld-[0-9]+|qemu-user)\n/' /var/lib/dpkg/status >"$work/dpkg/status"
# What dpkg-checkbuilddeps says is unmet; it fails whenever something is, which is the point here.
demands() { { in_c dpkg-checkbuilddeps --admindir="$work/dpkg" "$@" 2>&1 || true; } | sed -n 's/.*[Uu]nmet build dependencies: //p'; }
step "amd64: lld and qemu-user"
unmet=$(demands)
echo "unmet: $unmet"
[[ " $unmet " == *" lld:native "* && " $unmet " == *" qemu-user "* ]]
for profile in "-P pkg.value-table.dynamic" "-a armhf -P cross,nocheck"; do
    step "$profile: neither"
    # shellcheck disable=SC2086
    unmet=$(demands $profile)
    echo "unmet: ${unmet:-nothing}"
    [[ " $unmet " != *" lld"* && " $unmet " != *" qemu-user "* ]]
done

# The order, as debian/rules says it, for each architecture and profile.
order() { make -s -f debian/rules -f - print <<<'print: ; @echo $(ORDER)' "$@" 2>/dev/null; }
[[ $(DEB_HOST_ARCH=amd64 order) == ON && $(DEB_HOST_ARCH=arm64 order) == ON ]]
[[ $(DEB_HOST_ARCH=i386 order) == OFF && $(DEB_HOST_ARCH=armhf order) == OFF ]]
[[ $(DEB_BUILD_PROFILES=pkg.value-table.dynamic order) == OFF ]]
