#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package as Debian's buildds build it: sbuild in unshare mode, as an ordinary user, from the
# source package, in the chroot that $VALUE_TABLE_CI_BUILD names (SUITE-ARCH, and -HOST for a cross
# build), with that release's lintian after it. Every case runs and passes (under qemu for a cross
# build, whose cross profile runs them, by BUILDING.md's command); lintian, pedantic, finds no tag and no
# override it does not use, but what lib.sh lets pass. The packages go to the fixtures'
# folder.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

IFS=- read -r suite arch host <<<"$VALUE_TABLE_CI_BUILD"
# The cross build is BUILDING.md's command; the others, the same for their suite and architecture.
command="sbuild --chroot-mode=unshare --chroot=$suite-$arch --dist=unstable --arch=$arch value-table_*.dsc"
[[ -z $host ]] || command=$(doc_block BUILDING.md cross-package | grep '^sbuild ')
cp "$VALUE_TABLE_CI_SHARED"/source/* "$work/"
mkdir -p "$work/home/.cache/sbuild"
ln -s "$VALUE_TABLE_CI_SHARED/chroots/$suite-$arch.tar" "$work/home/.cache/sbuild/"
printf '$lintian_require_success = 1;\n$run_lintian = 1;\n$lintian_opts = [%s"--suppress-tags", "%s"];\n1;\n' \
    "$(printf '"%s", ' "${lintian_options[@]}")" "$(lintian_let_pass "$suite")" >"$work/home/.sbuildrc"
chown -R value-table-rebuild: "$work"
cd "$work"
runuser -u value-table-rebuild -- env HOME="$work/home" DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS" \
    bash -euo pipefail -c "$command --no-apt-upgrade --no-apt-distupgrade" >"$work/sbuild.log" 2>&1 ||
    { tail -n 100 "$work/sbuild.log"; fail "sbuild failed: $command"; }
log=$(echo "$work"/value-table_*_"${host:-$arch}".build)
all_ran "$log"
if grep 'unused-override' "$log"; then
    fail "lintian: the package carries an override that lintian does not use"
fi
rm -rf "$VALUE_TABLE_CI_SHARED/packages/$VALUE_TABLE_CI_BUILD"
mkdir -p "$VALUE_TABLE_CI_SHARED/packages/$VALUE_TABLE_CI_BUILD"
cp "$log" "$work"/*.deb "$work"/*.changes "$VALUE_TABLE_CI_SHARED/packages/$VALUE_TABLE_CI_BUILD/"
