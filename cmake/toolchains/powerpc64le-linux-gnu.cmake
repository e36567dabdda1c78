# SPDX-License-Identifier: MIT
# Cross build for 64-bit little-endian POWER, ppc64el: cmake -S . -B out/NAME --toolchain cmake/toolchains/powerpc64le-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(triple powerpc64le-linux-gnu)
set(qemu ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
