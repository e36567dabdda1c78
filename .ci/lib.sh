# SPDX-License-Identifier: MIT
# What .ci/run and .ci/newcomer share: the README's two commands, how a step is shown, what the
# program must write, and how a test log shows that every case ran.

# The README's commands, run as they stand there.
quick_start=$(grep -m1 -xE 'cmake -S \. -B build && cmake --build build && build/value-table' README.md)
test_command=$(grep -m1 -xE 'cmake --workflow --preset dev' README.md)

step() { printf '\n== %s\n' "$*"; }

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
