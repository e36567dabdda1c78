# SPDX-License-Identifier: MIT
# Run by CPack before it packs: what it would otherwise get silently wrong stops the package instead.
# dpkg's tools answer in the user's language; what this script and CPack after it read of them is read
# in the C locale.
set(ENV{LC_ALL} C)
if(CPACK_VALUE_TABLE_NO_ARCHITECTURE)
    message(FATAL_ERROR "value-table: ${CPACK_VALUE_TABLE_NO_ARCHITECTURE}")
endif()
# Without dpkg-shlibdeps a dynamic build's package would depend on nothing.
find_program(shlibdeps dpkg-shlibdeps)
if(CPACK_VALUE_TABLE_DYNAMIC AND NOT shlibdeps)
    message(FATAL_ERROR "value-table: a dynamic package needs dpkg-shlibdeps: install dpkg-dev")
endif()

# A static program carries the C library inside it, and glibc's licence asks that its source be kept:
# Built-Using names that source at the version installed, read from the package that holds the libc.a
# this compiler links (a cross toolchain's package names the glibc it was built from). libstdc++ and
# libgcc go in too, but their licence's runtime exception asks for no source.
if(NOT CPACK_VALUE_TABLE_DYNAMIC)
    execute_process(COMMAND ${CPACK_VALUE_TABLE_CXX} -print-file-name=libc.a OUTPUT_VARIABLE libc
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${libc}" libc)
    execute_process(COMMAND dpkg-query --search ${libc} OUTPUT_VARIABLE holder RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        message(FATAL_ERROR "value-table: the static program embeds ${libc}, which no installed package holds, so Built-Using cannot name its source")
    endif()
    string(REGEX REPLACE ": .*" "" holder "${holder}")
    execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} (= \${source:Version}), \${Built-Using}"
                            ${holder}
                    OUTPUT_VARIABLE sources COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "(^|, )glibc \\(= [^)]+\\)" glibc "${sources}")
    string(REGEX REPLACE "^, " "" glibc "${glibc}")
    if(NOT glibc)
        message(FATAL_ERROR "value-table: ${holder}, which holds ${libc}, names no glibc source to list in Built-Using")
    endif()
    # CPack knows no Built-Using, but writes the Source field as it is given.
    set(CPACK_DEBIAN_PACKAGE_SOURCE "value-table\nBuilt-Using: ${glibc}")
endif()
