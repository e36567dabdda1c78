#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The build asks the toolchain: a flag it refuses is left out with a line, and libc++ builds and passes.
# A compiler that exits 1 whenever it sees -fstack-clash-protection configures with one line naming
# that flag, builds without it and writes the table. Configured with Make and with Ninja in a folder
# named "unsupported ignored/not supported", the build says what a plain folder's says and makes the
# same program, byte for byte, with packed relative relocations. With CXX=clang++
# CXXFLAGS=-stdlib=libc++, the README's test command builds with libc++, the installed GoogleTest,
# built for libstdc++, built again from its source, and passes every case (BUILDING.md's own libc++
# command is its install block's, run in clean roots).
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

step "a compiler that refuses -fstack-clash-protection"
printf '#!/bin/sh\nfor arg; do [ "$arg" = -fstack-clash-protection ] && exit 1; done\nexec g++ "$@"\n' >"$work/g++-refusing"
chmod +x "$work/g++-refusing"
cmake -S . -B "$work/refusing" -DCMAKE_CXX_COMPILER="$work/g++-refusing" | tee "$work/refusing.log"
grep -x -- '-- value-table: building without -fstack-clash-protection: a program that needs it does not compile and link without a warning' "$work/refusing.log"
cmake --build "$work/refusing"
"$work/refusing/value-table" | is_table "the program built without -fstack-clash-protection"
flags_on "$(compile_line "$work/refusing")" with -fstack-protector-strong without -fstack-clash-protection

step "a folder named for what the probes must not read, with Make and with Ninja: a plain folder's program"
for generator in "Unix Makefiles" Ninja; do
    odd="$work/unsupported ignored/not supported/${generator// /-}"
    plain="$work/plain/${generator// /-}"
    for tree in "$odd" "$plain"; do
        mkdir -p "$tree"
        cmake -S . -B "$tree" -G "$generator" >"$tree/configure.log"
        cmake --build "$tree" >/dev/null
    done
    diff -u <(grep '^-- value-table:' "$plain/configure.log") <(grep '^-- value-table:' "$odd/configure.log")
    # The same flags give the same bytes: the folders' names are mapped out of what the build records.
    cmp "$plain/value-table" "$odd/value-table"
    in_c readelf -dW "$odd/value-table" | grep -q '(RELR)' || fail "$odd/value-table: no packed relative relocations"
done

step "libc++: the README's test command"
export CXX=clang++ CXXFLAGS=-stdlib=libc++
leaves_nothing "$(test_command)" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
grep -q 'building it from' "$work/test.log"
flags_on "$(compile_line out/test)" with -stdlib=libc++
in_c readelf -dW out/test/tests/value-table-dynamic | grep -q 'NEEDED.*\[libc++\.so'

