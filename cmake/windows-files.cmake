# SPDX-License-Identifier: MIT
# What a Windows user unpacks, read from the files themselves:
#   cmake -DEXE=value-table.exe -DMACHINE=8664 -P windows-files.cmake the PE header's machine, in hex
#   cmake -DEXE=value-table.exe -DOBJDUMP=objdump "-DFLAGS=DYNAMIC_BASE;NX_COMPAT" -P windows-files.cmake
#                                                                    the header's DllCharacteristics
#   cmake -DEXE=value-table.exe -DOBJDUMP=objdump -DIMPORTS=ON [-DWHY=TEXT] -P windows-files.cmake
#                                                                    Windows' own DLLs alone imported
#   cmake "-DTEXT=LICENSE.txt;README.txt" -P windows-files.cmake    every line ended by CR LF
if(DEFINED MACHINE)
    # The PE header stands where the DOS header's last field says, and names the machine after "PE\0\0".
    file(READ ${EXE} offset OFFSET 60 LIMIT 4 HEX)
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" offset "${offset}")
    math(EXPR offset "0x${offset}")
    file(READ ${EXE} header OFFSET ${offset} LIMIT 6 HEX)
    string(REGEX REPLACE "^50450000(..)(..)$" "\\2\\1" machine "${header}")
    if(NOT header MATCHES "^50450000")
        message(FATAL_ERROR "${EXE} has no PE header")
    elseif(NOT machine STREQUAL MACHINE)
        message(FATAL_ERROR "${EXE} is built for the machine 0x${machine}, not 0x${MACHINE}, which its toolchain names")
    endif()
    message(STATUS "${EXE}: machine 0x${machine}")
endif()
if(DEFINED OBJDUMP)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers
                    RESULT_VARIABLE read)
    if(NOT read EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed")
    endif()
endif()
# Each flag of DllCharacteristics stands on a line of its own under it.
foreach(flag IN LISTS FLAGS)
    if(NOT headers MATCHES "\n[ \t]*${flag}\n")
        message(FATAL_ERROR "${EXE} is not marked ${flag}")
    endif()
    message(STATUS "${EXE}: ${flag}")
endforeach()
if(IMPORTS)
    # GNU objdump indents the line with a tab, llvm-objdump with spaces.
    string(REGEX MATCHALL "\n[ \t]*DLL Name: [^\n]*" imports "${headers}")
    list(TRANSFORM imports REPLACE "^\n[ \t]*DLL Name: " "")
    if(NOT imports)
        message(FATAL_ERROR "${OBJDUMP} -p ${EXE} names no DLL that it imports")
    endif()
    message(STATUS "${EXE} imports: ${imports}")
    foreach(dll IN LISTS imports)
        string(TOLOWER "${dll}" dll)
        if(NOT dll MATCHES "^(kernel32|advapi32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]*)\\.dll$")
            message(FATAL_ERROR "${EXE} needs ${dll}, which Windows does not have${WHY}")
        endif()
    endforeach()
endif()
# Read as bytes, in hex, since file(READ) drops each CR; a byte is two digits from the start.
foreach(text IN LISTS TEXT)
    file(READ ${text} bytes HEX)
    if(NOT bytes MATCHES "^(..)*0d0a")
        message(FATAL_ERROR "${text} has no line ended by CR LF")
    elseif(bytes MATCHES "^0a" OR bytes MATCHES "^(..)*([^0].|.[^d])0a")
        message(FATAL_ERROR "${text} has a line ended by LF alone, not in Windows text")
    endif()
    message(STATUS "${text}: Windows text")
endforeach()
