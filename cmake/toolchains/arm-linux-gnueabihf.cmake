# SPDX-License-Identifier: MIT
# Cross build for 32-bit Arm with hardware floating point, armhf: cmake -S . -B out/NAME --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(triple arm-linux-gnueabihf)
set(qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
