#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package builds in a Debian 12 i386 buildd root, with the i686 personality and without it.
# In a clean root that mmdebstrap makes as a buildd's (--arch=i386 --variant=buildd), with the build
# dependencies installed, an ordinary user's dpkg-buildpackage passes every case under setarch i686 and
# on the bare x86-64 personality that a plain chroot gives, and each makes an i386 package.
# needs: root mmdebstrap arch-test
# takes: about 2 minutes
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

make_root bookworm "$work/i386" --arch=i386 --variant=buildd
in_root "$work/i386" bash -euo pipefail -c '
    cd /src/value-table
    env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null
    useradd --create-home buildd
    for personality in "setarch i686" ""; do
        folder=/home/buildd/${personality:-x86_64}
        folder=${folder// /-}
        mkdir -p "$folder"
        cp -r /src/value-table "$folder/"
        chown -R buildd: "$folder"
        echo "== ${personality:-no personality}: $($personality uname -m)"
        (cd "$folder/value-table" && runuser -u buildd -- env -i PATH=/usr/bin:/bin HOME=/home/buildd DEB_BUILD_OPTIONS=parallel=$VALUE_TABLE_CI_THREADS \
            $personality '"$package_command"') >"$folder/build.log" 2>&1 || { tail -n 40 "$folder/build.log"; exit 1; }
        grep -E "^100% tests passed, 0 tests failed out of [0-9]+$" "$folder/build.log"
        ls "$folder"/value-table_*_i386.deb
    done'
