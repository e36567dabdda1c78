# SPDX-License-Identifier: MIT
# Cross build for 32-bit Arm with soft floating point, armel: cmake -S . -B out/NAME --toolchain cmake/toolchains/arm-linux-gnueabi.cmake
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(triple arm-linux-gnueabi)
set(qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
