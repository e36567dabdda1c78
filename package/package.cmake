# SPDX-License-Identifier: MIT
# The Debian package: the plain install, stripped, with what Debian asks of a package besides. The
# extra files form the `deb` component, which only CPack installs, so the plain install is unchanged.
find_program(VALUE_TABLE_GZIP gzip REQUIRED)
set(VALUE_TABLE_MAINTAINER "The value-table authors <maintainers@value-table.invalid>"
    CACHE STRING "The Maintainer field of the Debian package: whoever ships it")

# -n keeps no name or time in the header, so that the package is the same from every build.
set(compressed ${CMAKE_CURRENT_BINARY_DIR}/package)
foreach(file IN ITEMS ${CMAKE_CURRENT_BINARY_DIR}/value-table.1 ${CMAKE_CURRENT_SOURCE_DIR}/package/changelog
                      ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${compressed}/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
                       COMMAND ${VALUE_TABLE_GZIP} -9nc ${file} > ${compressed}/${name}.gz
                       DEPENDS ${file} VERBATIM)
    list(APPEND compressed_files ${compressed}/${name}.gz)
endforeach()
add_custom_target(value-table-package-files ALL DEPENDS ${compressed_files})

set(doc ${CMAKE_INSTALL_DATADIR}/doc/value-table)
install(FILES ${compressed}/value-table.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
# Debian reads its own changelog format in changelog.gz; the one for people goes beside it.
install(FILES ${compressed}/changelog.gz ${compressed}/CHANGELOG.md.gz DESTINATION ${doc} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES package/copyright DESTINATION ${doc} COMPONENT deb EXCLUDE_FROM_ALL)
if(VALUE_TABLE_STATIC_PIE)
    install(FILES package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME value-table
            COMPONENT deb EXCLUDE_FROM_ALL)
endif()
# As Debian strips a binary: no symbols, and none of the compilers' .comment notes.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/value-table\"
                  COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT deb EXCLUDE_FROM_ALL)
# Folders are made under the umask of the build; Debian wants 0755, as dh_fixperms sets them.
set(folders . ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR} ${CMAKE_INSTALL_DATADIR}/doc ${doc} ${CMAKE_INSTALL_MANDIR}
            ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DATADIR}/lintian ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
install(CODE "foreach(folder IN ITEMS ${folders})
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    if(IS_DIRECTORY \"\${folder}\")
        file(CHMOD \"\${folder}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                       WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()"
        COMPONENT deb EXCLUDE_FROM_ALL)

# The program and the deb component; the plain man page gives way to the compressed one.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};value-table;runtime;/" "${CMAKE_BINARY_DIR};value-table;deb;/")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VALUE_TABLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package is for the machine the program runs on, which in a cross build is not this one: Debian's
# name for it comes from the compiler's target.
set(target ${CMAKE_CXX_COMPILER_TARGET})
if(NOT target)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
find_program(VALUE_TABLE_DPKG_ARCHITECTURE dpkg-architecture)
if(VALUE_TABLE_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${VALUE_TABLE_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    # Packaging then stops with a line that says why, rather than naming this machine's architecture.
    set(CPACK_VALUE_TABLE_NO_ARCHITECTURE "no Debian architecture for ${target}: install dpkg-dev")
endif()
if(NOT VALUE_TABLE_STATIC_PIE)
    set(CPACK_VALUE_TABLE_DYNAMIC ON)
endif()
set(CPACK_VALUE_TABLE_CXX ${CMAKE_CXX_COMPILER})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/package/check.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/package/modes.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write a fixed table of values in scientific notation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "value-table writes a fixed table to standard output: the numbers from zero
up to nine thousandths in steps of one thousandth, one per line, in
scientific notation with seven digits after the decimal point. It takes no
options and reads no arguments, input, environment or files; the locale never
changes its output. Each line is flushed as it is written, so a reader on a
pipe gets it at once.")

# The release: a tarball of the tracked files. package_source is made to say so rather than pack the
# working folder, build trees and earlier tarballs included.
set(release value-table-${PROJECT_VERSION})
add_custom_target(dist COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR} -DNAME=${release}
                               -DOUT=${CMAKE_CURRENT_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/package/dist.cmake
                  VERBATIM)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/package/source.cmake)
