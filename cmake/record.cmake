# SPDX-License-Identifier: MIT
# Run by the build: writes ORDER, the start-up order of PROGRAM, a static PIE linked in none, and
# touches RECORDED. PROGRAM runs once under QEMU (qemu-user and its options) on the virtual CPU named
# by CPU (max by default), with an empty environment, no address randomisation and its output to
# /dev/null, and qemu logs every block it runs; READELF reads its symbol table in the C locale. So no
# part of the builder's CPU, environment or personality reaches the order. The order names, one a line and sorted by name:
# - every function the run entered, and every other name at the same address;
# - for each C library function that picks its variant by CPU (an ifunc) and ran, every variant it may
#   pick, so that any CPU of the architecture records the same order.
# Where the run fails, ORDER is left empty, which the link takes as no order, and RECORDED stays away
# so that the next build tries again; with REQUIRED set, the build stops instead.
cmake_minimum_required(VERSION 3.25)
if(NOT CPU)
    set(CPU max)
endif()
# A CPU vendor's name is 12 characters, and CMake drops the spaces that end a -D value: they go back.
if(CPU MATCHES "^(.*vendor=)([^,]*)(.*)$")
    set(vendor "${CMAKE_MATCH_2}")
    set(head "${CMAKE_MATCH_1}")
    set(tail "${CMAKE_MATCH_3}")
    string(LENGTH "${vendor}" length)
    while(length LESS 12)
        string(APPEND vendor " ")
        math(EXPR length "${length} + 1")
    endwhile()
    set(CPU "${head}${vendor}${tail}")
endif()
file(REMOVE ${RECORDED})
set(log ${ORDER}.log)
# The builder's personality reaches qemu too: with address randomisation off (setarch -R, as reprotest
# varies it), qemu 10's guest heap falls back to mmap. So qemu runs with it off, whatever the builder's.
find_program(setarch setarch REQUIRED)
cmake_host_system_information(RESULT machine QUERY OS_PLATFORM)
execute_process(COMMAND env -i ${setarch} ${machine} -R ${QEMU} -cpu ${CPU} -d exec,nochain -D ${log} ${PROGRAM}
                OUTPUT_FILE /dev/null ERROR_VARIABLE why RESULT_VARIABLE failed)
if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} -sW ${PROGRAM}
                    OUTPUT_VARIABLE symbols ERROR_VARIABLE why RESULT_VARIABLE failed)
endif()
if(failed)
    file(REMOVE ${log})
    string(STRIP "${why}" why)
    string(REGEX REPLACE "\n.*" "" why "${why}")
    if(why STREQUAL "")
        set(why "${failed}")
    endif()
    if(REQUIRED)
        message(FATAL_ERROR "value-table: the start-up order could not be recorded: ${why}")
    endif()
    message("value-table: linking in no start-up order, to be tried again on the next build: ${why}")
    file(WRITE ${ORDER} "")
    return()
endif()

# qemu logs each block as "Trace N: HOST [...] NAME", NAME the function that holds it.
file(STRINGS ${log} ran REGEX "^Trace [0-9]+: [^]]*\\] .")
file(REMOVE ${log})
list(TRANSFORM ran REPLACE "^[^]]*\\] " "")
list(REMOVE_DUPLICATES ran)

# "   N: VALUE SIZE TYPE BIND VIS NDX NAME", for each function that the program defines; binutils 2.40
# calls an ifunc's type by its number, STT_GNU_IFUNC being the first that an OS defines. glibc names an
# ifunc's resolver NAME_ifunc and its variants __NAME_VARIANT; the public name may carry a __libc_ or
# __new_ prefix, and lld may turn an ifunc into a plain function, so both kinds name a family.
string(REPLACE "\n" ";" symbols "${symbols}")
set(functions "")
set(families "")
set(entered "")
set(order ${ran})
foreach(line IN LISTS symbols)
    if(NOT line MATCHES "^ *[0-9]+: ([0-9a-f]+) +[0-9a-fx]+ (FUNC|IFUNC|<OS specific>: 10) +[A-Z]+ +[A-Z]+ +[0-9]+ (.+)$")
        continue()
    endif()
    set(address ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_3})
    list(APPEND functions ${name})
    list(APPEND at_${address} ${name})
    if(name IN_LIST ran)
        list(APPEND entered ${address})
    endif()
    if(NOT CMAKE_MATCH_2 STREQUAL "FUNC" OR name MATCHES "_ifunc$")
        string(REGEX MATCH "^_*(libc_)?(new_)?(.*)$" family "${name}")
        string(REGEX REPLACE "_ifunc$" "" family "${CMAKE_MATCH_3}")
        list(APPEND families ${family})
    endif()
endforeach()
if(NOT functions OR NOT ran)
    message(FATAL_ERROR "value-table: ${PROGRAM} has no symbol table, or its run under qemu logged no function")
endif()
# Every name at an address that ran, whichever of them qemu named.
list(REMOVE_DUPLICATES entered)
foreach(address IN LISTS entered)
    list(APPEND order ${at_${address}})
endforeach()
list(REMOVE_DUPLICATES families)
list(SORT families)
foreach(family IN LISTS families)
    string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" family "${family}")
    set(variants ${order})
    list(FILTER variants INCLUDE REGEX "^__${family}_")
    if(variants)
        set(variants ${functions})
        list(FILTER variants INCLUDE REGEX "^__${family}_")
        list(APPEND order ${variants})
    endif()
endforeach()
list(REMOVE_DUPLICATES order)
list(SORT order)
list(JOIN order "\n" order)
file(WRITE ${ORDER}.new "${order}\n")
file(COPY_FILE ${ORDER}.new ${ORDER} ONLY_IF_DIFFERENT)
file(REMOVE ${ORDER}.new)
file(TOUCH ${RECORDED})
