# SPDX-License-Identifier: MIT
# Windows on 32-bit x86, built by clang and lld: cmake -S . -B out/NAME --toolchain cmake/toolchains/i686-w64-mingw32-clang.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-clang.cmake)
