#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fault launcher builds for every architecture Debian builds for, ports too.
# It compiles, warnings as errors, with the cross compiler of every release architecture and port that
# BUILDING.md names (mips64el's whole suite is the cross-packages block's, run where it is installed).
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

for triple in aarch64-linux-gnu arm-linux-gnueabi arm-linux-gnueabihf i686-linux-gnu mips64el-linux-gnuabi64 \
    powerpc64le-linux-gnu riscv64-linux-gnu s390x-linux-gnu alpha-linux-gnu hppa-linux-gnu m68k-linux-gnu \
    mipsel-linux-gnu powerpc-linux-gnu powerpc64-linux-gnu sh4-linux-gnu sparc64-linux-gnu x86_64-linux-gnux32; do
    "$triple-g++" -std=c++17 -Wall -Wextra -Wundef -Werror -c tests/fault/fault.cpp -o "$work/fault-$triple.o"
    echo "the fault launcher compiles for $triple"
done
