# SPDX-License-Identifier: MIT
# What .ci/run and .ci/newcomer share: the commands and package lists that the docs give, how a step is
# shown, what the program must write, and how a test log shows that every case ran.

# The README's commands, run as they stand there.
quick_start=$(grep -m1 -xE 'cmake -S \. -B build && cmake --build build && build/value-table' README.md)
test_command=$(grep -m1 -xE 'cmake --workflow --preset test' README.md)
# BUILDING.md's package commands (the build dependencies, the package, the arm64 package) and its
# release tarball command.
build_dep_command=$(grep -m1 -xE 'apt-get build-dep \./' BUILDING.md)
package_command=$(grep -m1 -xE 'dpkg-buildpackage -us -uc -b' BUILDING.md)
cross_package_command=$(grep -m1 -xE 'dpkg-buildpackage -aarm64 -Pcross,nocheck -us -uc -b' BUILDING.md)
dist_command=$(grep -m1 -xE 'cmake -S \. -B build && cmake --build build --target dist' BUILDING.md)

# HACKING.md's list of what a contributor runs before sending a change, one command a row.
read_contributor_checks() {
    mapfile -t contributor_checks < <(section HACKING.md 'Before you send a change' | sed -n 's/^| `\([^`]*\)` |.*/\1/p')
    if ((${#contributor_checks[@]} < 5)); then
        echo "HACKING.md: the list before you send a change names only: ${contributor_checks[*]}" >&2
        exit 1
    fi
}

step() { printf '\n== %s\n' "$*"; }

# Tools answer in the caller's language; what these scripts read of them they read in the C locale.
in_c() { LC_ALL=C LANGUAGE= "$@"; }

# The lines of a Markdown file's section, from its "## " heading to the next.
section() { sed -n "/^## $2\$/,/^## /p" "$1"; }

# The packages that a file's apt-get lines install, or those of one section of it.
apt_packages() {
    if (($# == 1)); then cat "$1"; else section "$@"; fi |
        sed -n 's/^apt-get install --no-install-recommends //p' | tr ' ' '\n' | sed '/^$/d'
}

# What the program must write, and the only reference any check compares with.
write_table() {
    printf '%s\n' 0.0000000e+00 1.0000000e-03 2.0000000e-03 3.0000000e-03 4.0000000e-03 5.0000000e-03 \
        6.0000000e-03 7.0000000e-03 8.0000000e-03 9.0000000e-03 >"$1"
}

# A skipped case is a case CI did not check, so it fails the run like a failed one.
all_ran() {
    if grep -q 'The following tests did not run' "$1"; then
        echo "$1: some tests were skipped" >&2
        return 1
    fi
    if ! grep -Eq '^100% tests passed, 0 tests failed out of [0-9]+$' "$1"; then
        echo "$1: not every test ran and passed" >&2
        return 1
    fi
}
