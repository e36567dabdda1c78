#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package is the same with lintian installed or not, and DEB_BUILD_OPTIONS give what they say.
# Built with lintian installed, and with it hidden from dpkg and from PATH, the package is the same
# file; DEB_BUILD_OPTIONS='nocheck nostrip parallel=3' runs no case, makes no -dbgsym package, keeps
# the symbols and builds with -j3.
# needs: root builder build-deps @package-tools @quick-start-packages
# takes: about half a minute
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

debian=$(debian_version)
step "the same package whether lintian is installed or not"
# lintian is hidden from dpkg's database and from PATH, in a mount namespace of that build's own.
cp -a /var/lib/dpkg "$work/dpkg"
awk -v RS= -v ORS='\n\n' '!/^Package: lintian\n/' /var/lib/dpkg/status >"$work/dpkg/status"
mkdir "$work/empty"
for build in seen hidden; do
    builder_clone "$build"
done
(cd "$work/builder/seen/value-table" && as_builder env DEB_BUILD_OPTIONS="nocheck parallel=$threads" bash -euo pipefail -c "$package_command") >"$work/seen.log" 2>&1
root "hiding lintian" unshare --mount --propagation private bash -euo pipefail -c '
    mount --bind "$1/dpkg" /var/lib/dpkg
    mount --bind /dev/null /usr/bin/lintian
    mount --bind "$1/empty" /usr/share/lintian
    if dpkg-query -W lintian 2>/dev/null || lintian --version 2>/dev/null; then
        echo "lintian is not hidden" >&2
        exit 1
    fi
    cd "$1/builder/hidden/value-table"
    runuser -u value-table-rebuild -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$1/builder" DEB_BUILD_OPTIONS="nocheck parallel=$3" \
        bash -euo pipefail -c "$2"' hide "$work" "$package_command" "$threads" >"$work/hidden.log" 2>&1
cmp "$work/builder/seen/value-table_${debian}_$arch.deb" "$work/builder/hidden/value-table_${debian}_$arch.deb"
echo "the same .deb, with lintian and without: $(sha256sum <"$work/builder/seen/value-table_${debian}_$arch.deb")"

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
