# SPDX-License-Identifier: MIT
# Windows on x86-64, built by clang and lld: cmake -S . -B out/NAME --toolchain cmake/toolchains/x86_64-w64-mingw32-clang.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-clang.cmake)
