# SPDX-License-Identifier: MIT
# Cross build for 64-bit little-endian MIPS, mips64el: cmake -S . -B out/NAME --toolchain cmake/toolchains/mips64el-linux-gnuabi64.cmake
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(triple mips64el-linux-gnuabi64)
set(qemu mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
