# SPDX-License-Identifier: MIT
# What the Windows toolchain files share: Debian's MinGW-w64 cross compiler for `triple`
# (g++-mingw-w64-*, either thread model), and Wine to run what it builds. A compiler that the user
# names, with -DCMAKE_CXX_COMPILER or CXX, is the one used.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    set(CMAKE_CXX_COMPILER ${triple}-g++)
endif()
# MinGW-w64's windres compiles the version resource, whatever the compiler's name: CMake's own guess
# where the name has no triple, a plain windres, which an older build folder may hold, Debian has not.
if(NOT CMAKE_RC_COMPILER OR CMAKE_RC_COMPILER STREQUAL "windres")
    set(CMAKE_RC_COMPILER ${triple}-windres)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
unset(triple)
