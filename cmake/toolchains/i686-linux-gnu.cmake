# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86, i386: cmake -S . -B out/NAME --toolchain cmake/toolchains/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(qemu i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
