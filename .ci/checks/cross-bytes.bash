#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every other release architecture builds the program, which writes the table under qemu.
# For s390x, armhf, armel, ppc64el and riscv64, by their toolchain files: the program's bytes
# under qemu-user, and the fault launcher, which knows each target's seccomp architecture or does not
# compile (its big-endian argument offset is compiled for s390x, never run: qemu-user has no seccomp).
# needs: @cross-packages @quick-start-packages
# takes: about 20 seconds
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

for triple in s390x-linux-gnu arm-linux-gnueabihf arm-linux-gnueabi powerpc64le-linux-gnu riscv64-linux-gnu; do
    step "$triple: the same bytes under qemu"
    cmake -S . -B "$work/$triple" --toolchain "cmake/toolchains/$triple.cmake" >"$work/$triple.log"
    cmake --build "$work/$triple" --target value-table
    qemu=$(sed -n 's/^set(qemu \(.*\))$/\1/p' "cmake/toolchains/$triple.cmake")
    "qemu-$qemu" -L "/usr/$triple" "$work/$triple/value-table" | is_table "the $triple program"
    cmake -S tests/fault -B "$work/fault-$triple" --toolchain "$PWD/cmake/toolchains/$triple.cmake" >/dev/null
    cmake --build "$work/fault-$triple"
done
