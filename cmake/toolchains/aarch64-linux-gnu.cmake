# SPDX-License-Identifier: MIT
# Cross build for 64-bit Arm, arm64: cmake -S . -B out/NAME --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
