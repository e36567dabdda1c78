# SPDX-License-Identifier: MIT
# What the Windows toolchain files share: Debian's MinGW-w64 cross compiler for `triple`
# (g++-mingw-w64-*, either thread model), and Wine to run what it builds. A compiler that the user
# names, with -DCMAKE_CXX_COMPILER or CXX, is the one used.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    set(CMAKE_CXX_COMPILER ${triple}-g++)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
unset(triple)
