# SPDX-License-Identifier: MIT
# Run by the build: records in ORDER the start-up order of PROGRAM, a static PIE linked in none, with
# TRACE (link/trace.cpp), under EMULATOR where there is one, and marks it RECORDED. Where the run
# cannot be traced (no ptrace in a container, no emulator) the order is empty, which the link takes
# as no order at all, and the marker stays away so that the next build tries again.
file(REMOVE ${RECORDED})
if(EMULATOR)
    execute_process(COMMAND env -i ${EMULATOR} -d exec,nochain -D ${ORDER}.log ${PROGRAM}
                    OUTPUT_QUIET ERROR_VARIABLE why RESULT_VARIABLE failed)
    if(NOT failed)
        execute_process(COMMAND ${EMULATOR} ${TRACE} ${PROGRAM} ${ORDER}.new ${ORDER}.log
                        ERROR_VARIABLE why RESULT_VARIABLE failed)
    endif()
    file(REMOVE ${ORDER}.log)
else()
    execute_process(COMMAND ${TRACE} ${PROGRAM} ${ORDER}.new ERROR_VARIABLE why RESULT_VARIABLE failed)
endif()
if(failed)
    string(STRIP "${why}" why)
    string(REGEX REPLACE "\n.*" "" why "${why}")
    if(why STREQUAL "")
        set(why "${failed}")
    endif()
    message("value-table: linking in no start-up order, to be tried again on the next build: ${why}")
    file(WRITE ${ORDER}.new "")
else()
    file(TOUCH ${RECORDED})
endif()
file(COPY_FILE ${ORDER}.new ${ORDER} ONLY_IF_DIFFERENT)
file(REMOVE ${ORDER}.new)
