#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every other release architecture builds the program, which writes the table under qemu.
# For s390x, armhf, armel, mips64el, ppc64el and riscv64, by their toolchain files: the program's bytes
# under qemu-user (arm64 and i386 are the arm64 and i386 checks'; the fault launcher is the ports').
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

for triple in s390x-linux-gnu arm-linux-gnueabihf arm-linux-gnueabi mips64el-linux-gnuabi64 powerpc64le-linux-gnu riscv64-linux-gnu; do
    step "$triple: the same bytes under qemu"
    cmake -S . -B "$work/$triple" --toolchain "cmake/toolchains/$triple.cmake" >"$work/$triple.log"
    cmake --build "$work/$triple" --target value-table
    qemu=$(sed -n 's/^set(qemu \(.*\))$/\1/p' "cmake/toolchains/$triple.cmake")
    "qemu-$qemu" -L "/usr/$triple" "$work/$triple/value-table" | is_table "the $triple program"
done
