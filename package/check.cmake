# SPDX-License-Identifier: MIT
# Run by CPack before it packs: what it would otherwise get silently wrong stops the package instead.
if(CPACK_VALUE_TABLE_NO_ARCHITECTURE)
    message(FATAL_ERROR "value-table: ${CPACK_VALUE_TABLE_NO_ARCHITECTURE}")
endif()
# Without dpkg-shlibdeps a dynamic build's package would depend on nothing.
find_program(shlibdeps dpkg-shlibdeps)
if(CPACK_VALUE_TABLE_DYNAMIC AND NOT shlibdeps)
    message(FATAL_ERROR "value-table: a dynamic package needs dpkg-shlibdeps: install dpkg-dev")
endif()
