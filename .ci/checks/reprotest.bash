#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package is the same bytes under every variation that Debian's own tester applies here.
# reprotest builds it from a fresh clone three times: as it is; under every variation it can apply here
# (build path, kernel, ASLR, cores, time, file order, domain and host, home, locales, PATH, time zone,
# umask); and again as another user, without file order, since FUSE's device is root's alone. Any
# difference fails, and diffoscope says what it is. The clone lies in the folder that reprotest
# copies, since the package is made beside it. It builds with nocheck: the suite runs in the package
# check, and under reprotest's variations the memory-limit sweep outlasted its timeout.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

git clone -q "$VALUE_TABLE_CI_TREE" "$work/reprotest-source/value-table"
# reprotest 0.7.23 runs sudo -h localhost, which sudo 1.9.13 turns down outside -l: drop those two words.
mkdir "$work/bin"
printf '#!/bin/sh\nif [ "$1" = -h ] && [ "$2" = localhost ]; then shift 2; fi\nexec /usr/bin/sudo "$@"\n' >"$work/bin/sudo"
# A FUSE mount can still be busy just after the build's last process has ended (seen in the Debian
# 13 root), and reprotest's cleanup then fails a build that passed: there, detach it lazily.
cat >"$work/bin/fusermount" <<'FUSERMOUNT'
#!/bin/sh
/bin/fusermount "$@" && exit 0
status=$?
[ "$1" = -u ] || exit "$status"
echo "fusermount: $2 is still busy; detaching it lazily" >&2
exec /bin/fusermount -uz "$2"
FUSERMOUNT
chmod +x "$work/bin/sudo" "$work/bin/fusermount"
# Its builds run as another user too, who must be able to write where TMPDIR says.
mkdir -m 1777 "$work/tmp"
TMPDIR=$work/tmp PATH=$work/bin:$PATH reprotest --verbosity 1 --store-dir "$work/reprotest" \
    --vary=+all,-user_group,domain_host.use_sudo=1 \
    --extra-build=-fileordering,+user_group,user_group.available+=value-table-rebuild:value-table-rebuild \
    -s "$work/reprotest-source" "cd value-table && DEB_BUILD_OPTIONS=nocheck $(package_command)" '*.deb'
