# SPDX-License-Identifier: MIT
# Run by CPack before it packs a dynamic build, which without dpkg-shlibdeps would depend on nothing.
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps)
    message(FATAL_ERROR "value-table: a dynamic package needs dpkg-shlibdeps: install dpkg-dev")
endif()
