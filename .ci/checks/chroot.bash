#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A chroot for sbuild, $VALUE_TABLE_CI_CHROOT (SUITE-ARCH), as Debian's buildds have it: mmdebstrap
# makes it (buildd) as the ordinary user who builds, in unshare mode, as a tarball in the fixtures'
# folder; Debian 12's for amd64 by BUILDING.md's command. unstable's Release file may be past the
# date it gives as valid, which apt is told to forgive.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

suite=${VALUE_TABLE_CI_CHROOT%-*}
options=""
[[ $suite != unstable ]] || options="--aptopt='Acquire::Check-Valid-Until \"false\"' "
mkdir -p "$VALUE_TABLE_CI_SHARED/chroots"
chown value-table-rebuild: "$work" "$VALUE_TABLE_CI_SHARED/chroots"
# Debian 12's for amd64 is BUILDING.md's command; the others, the same for their suite and architecture.
command="mmdebstrap --variant=buildd --arch=${VALUE_TABLE_CI_CHROOT#*-} $options$suite ~/.cache/sbuild/$VALUE_TABLE_CI_CHROOT.tar"
[[ $VALUE_TABLE_CI_CHROOT != bookworm-amd64 ]] || command=$(doc_block BUILDING.md cross-package | grep '^mmdebstrap ')
cd "$work"
runuser -u value-table-rebuild -- env HOME="$work" bash -euo pipefail -c "mkdir -p ~/.cache/sbuild && $command"
mv "$work/.cache/sbuild/$VALUE_TABLE_CI_CHROOT.tar" "$VALUE_TABLE_CI_SHARED/chroots/"
