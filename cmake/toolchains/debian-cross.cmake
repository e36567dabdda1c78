# SPDX-License-Identifier: MIT
# What the Linux toolchain files share: Debian's cross compiler for `triple` (crossbuild-essential-*),
# its libraries under /usr/<triple>, and qemu's user-mode emulator (qemu-user) to run what it builds.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_C_COMPILER ${triple}-gcc)
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
# -L: a dynamically linked program finds its loader and libraries under the cross root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu};-L;/usr/${triple})
# The names above are this file's, and go, so that nothing of the toolchain's reaches the project's.
unset(triple)
unset(qemu)
