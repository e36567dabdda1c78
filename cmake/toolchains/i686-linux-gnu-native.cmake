# SPDX-License-Identifier: MIT
# i386 built with Debian's cross compiler and run by this x86-64 machine's own kernel, with no emulator,
# so that the tests and the fault launcher's filter meet real i386 system calls. The programs find
# their libraries as Debian's i386 packages: dpkg --add-architecture i386; apt-get install libc6:i386 libstdc++6:i386
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
set(CMAKE_CROSSCOMPILING FALSE)
