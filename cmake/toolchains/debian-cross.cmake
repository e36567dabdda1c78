# SPDX-License-Identifier: MIT
# What every toolchain file here shares: Debian's cross compiler for `triple` (crossbuild-essential-*),
# its libraries under /usr/<triple>, and qemu's user-mode emulator (qemu-user) to run what it builds.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# -L: a dynamically linked program finds its loader and libraries under the cross root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu};-L;/usr/${triple})
# The names above are this file's, and go, so that nothing of the toolchain's reaches the project's.
unset(triple)
unset(qemu)
