# SPDX-License-Identifier: MIT
# Cross build for IBM Z (big-endian), s390x: cmake -S . -B out/NAME --toolchain cmake/toolchains/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(triple s390x-linux-gnu)
set(qemu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
