# SPDX-License-Identifier: MIT
# What the Windows toolchain files share: Debian's MinGW-w64 cross compiler for `triple`
# (g++-mingw-w64-*), and Wine to run what it builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_RC_COMPILER ${triple}-windres)
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
unset(triple)
