# SPDX-License-Identifier: MIT
# Cross build for 64-bit RISC-V, riscv64: cmake -S . -B out/NAME --toolchain cmake/toolchains/riscv64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(triple riscv64-linux-gnu)
set(qemu riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
