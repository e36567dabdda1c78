# SPDX-License-Identifier: MIT
# Writes OUT/NAME.tar.gz: exactly the files that git tracks at HEAD of SOURCE, under NAME/. Every
# clone of the same commit gives the same bytes: git stamps each file with the commit's time, and
# gzip -n keeps no name or time of its own.
if(NOT EXISTS ${SOURCE}/.git)
    message(FATAL_ERROR "value-table: the release tarball is made from a git checkout, and ${SOURCE} is none")
endif()
find_program(git git REQUIRED)
find_program(gzip gzip REQUIRED)
execute_process(COMMAND ${git} -C ${SOURCE} archive --format=tar --prefix=${NAME}/ HEAD
                COMMAND ${gzip} -9n
                OUTPUT_FILE ${OUT}/${NAME}.tar.gz
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "value-table: ${OUT}/${NAME}.tar.gz")
