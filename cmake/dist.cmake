# SPDX-License-Identifier: MIT
# Writes OUT/NAME.tar.gz: the project as git tracks it at COMMIT of SOURCE (HEAD, or with RELEASE set,
# the commit that made the release of VERSION: the one that gave CHANGELOG.md its section for it),
# under NAME/, without its Debian packaging, which travels in the Debian tarball. Every clone gives the
# same bytes: git stamps each file with the commit's time, and gzip -n keeps no name or time of its
# own. A version names one tree: NAME is value-table-VERSION only for the release's commit; a later
# one is value-table-VERSION-N-gCOMMIT, N commits after it, as git describe would say.
if(NOT EXISTS ${SOURCE}/.git)
    message(FATAL_ERROR "value-table: the release tarball is made from a git checkout, and ${SOURCE} is none")
endif()
find_program(git git REQUIRED)
find_program(gzip gzip REQUIRED)
execute_process(COMMAND ${git} -C ${SOURCE} log -1 --format=%H "-S## [${VERSION}] - " -- CHANGELOG.md
                OUTPUT_VARIABLE release OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(RELEASE)
    if(NOT release)
        message(FATAL_ERROR "value-table: no commit of this clone made the release of ${VERSION}")
    endif()
    set(commit ${release})
else()
    set(commit HEAD)
endif()
execute_process(COMMAND ${git} -C ${SOURCE} rev-parse ${commit}
                OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${git} -C ${SOURCE} rev-parse --short=12 ${commit}
                OUTPUT_VARIABLE short OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(release STREQUAL head)
    set(name value-table-${VERSION})
elseif(release)
    execute_process(COMMAND ${git} -C ${SOURCE} rev-list --count ${release}..${head}
                    OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(name value-table-${VERSION}-${count}-g${short})
else()
    # A clone too shallow to hold the release.
    set(name value-table-${VERSION}-g${short})
endif()
execute_process(COMMAND ${git} -C ${SOURCE} archive --format=tar --prefix=${name}/ ${head} -- . ":(exclude)debian"
                COMMAND ${gzip} -9n
                OUTPUT_FILE ${OUT}/${name}.tar.gz
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT release STREQUAL head)
    message(STATUS "value-table: HEAD is not the release of ${VERSION}, so the tarball names the commit")
endif()
message(STATUS "value-table: ${OUT}/${name}.tar.gz")
