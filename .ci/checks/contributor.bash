#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A contributor on a minimal Debian passes every check of HACKING.md's list with the docs' lines alone.
# In a clean root: the README's Quick start lines, HACKING.md's contributor line and BUILDING.md's
# package lines, as written, as root; each tool's version; then, as an ordinary user, the README's two
# commands, and side by side every command of HACKING.md's list before you send a change and
# BUILDING.md's package (with nocheck), which this release's lintian must pass.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check
in_clean_root
quick_start=$(quick_start)
test_command=$(test_command)
package_command=$(package_command)

step "the README's Quick start lines, HACKING.md's contributor line and BUILDING.md's package lines, as written"
doc_apt_lines README.md quick-start-packages
doc_apt_lines HACKING.md contributor-packages
doc_apt_lines BUILDING.md package-tools

step "the tools, on Debian $(. /etc/os-release && echo "${VERSION_ID:-$VERSION_CODENAME}")"
for tool in g++ clang++ clang-tidy clang-format cmake valgrind; do
    printf '%s: %s\n' "$tool" "$(in_c "$tool" --version | sed -n '/./{p;q}')"
done

useradd --create-home contributor
cp -r . /home/contributor/value-table
chown -R contributor: /home/contributor/value-table
as_contributor() {
    runuser -u contributor -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/contributor \
        CMAKE_BUILD_PARALLEL_LEVEL="$threads" CTEST_PARALLEL_LEVEL="$threads" DEB_BUILD_OPTIONS="parallel=$threads" \
        bash -euo pipefail -c "cd ~/value-table && $1"
}

step "the README's two commands, as an ordinary user"
as_contributor "${quick_start% && *}" | tee "$work/quick-start.log"
as_contributor "${quick_start##* && }" | is_table "the Quick start"
as_contributor "$test_command" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"

step "HACKING.md's commands before you send a change, and BUILDING.md's package, side by side"
# Without the suite, which the README's test command has run here, and sbuild's builds run as Debian does.
as_contributor "DEB_BUILD_OPTIONS='nocheck parallel=$threads' $package_command" >"$work/package.log" 2>&1 &
package=$!
contributor_commands as_contributor
if ! wait "$package"; then
    tail -n 60 "$work/package.log" >&2
    fail "BUILDING.md's package command failed; its log: $work/package.log"
fi
lintian_clean /home/contributor/value-table_*.changes
dpkg-deb -x /home/contributor/value-table_*.deb "$work/unpacked"
"$work/unpacked/usr/bin/value-table" | is_table "the package's program"

