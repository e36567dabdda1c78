# SPDX-License-Identifier: MIT
# What the Clang toolchain files for Windows share: Debian's clang targeting `triple` and linking with
# lld, as LLVM's own MinGW toolchains do, over MinGW-w64's headers and the C++ library of its GCC
# (g++-mingw-w64-*), whose folders clang does not find in Debian's layout, so GCC names them. A
# compiler that the user names, with -DCMAKE_CXX_COMPILER or CXX, is the one used; Wine runs what it
# builds.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    set(CMAKE_CXX_COMPILER clang++)
endif()
set(CMAKE_CXX_COMPILER_TARGET ${triple})
execute_process(COMMAND ${triple}-gcc -print-libgcc-file-name OUTPUT_VARIABLE libgcc
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE asked)
if(NOT asked EQUAL 0 OR NOT EXISTS "${libgcc}")
    message(FATAL_ERROR "value-table: clang for ${triple} takes its C++ library from MinGW-w64's GCC, and ${triple}-gcc answers with none; on Debian: apt-get install g++-mingw-w64")
endif()
get_filename_component(gcc ${libgcc} DIRECTORY)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${gcc}/include/c++ ${gcc}/include/c++/${triple} ${gcc}/include/c++/backward)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${gcc}")
# MinGW-w64's windres compiles the version resource, whatever the compiler's name: CMake's own guess
# where the name has no triple, a plain windres, which an older build folder may hold, Debian has not.
if(NOT CMAKE_RC_COMPILER OR CMAKE_RC_COMPILER STREQUAL "windres")
    set(CMAKE_RC_COMPILER ${triple}-windres)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
unset(triple)
unset(libgcc)
unset(asked)
unset(gcc)
