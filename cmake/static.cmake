# SPDX-License-Identifier: MIT
# Almost all of a run is start-up, and a self-contained program skips loading and relocating the shared
# C++ runtime: on ELF Linux a static PIE, which keeps address-space randomisation; on Windows a -static
# link, which needs no DLL beyond Windows' own. Sets VALUE_TABLE_STATIC_PIE where a static PIE links.
# A distribution links the C library as every program does, so that its fixes reach the program
# without a rebuild, and can still keep inside the C++ runtime, which most of a dynamic start loads.
# On Windows the C runtime is Windows' own DLL whatever the link, so -static is that link there too.
if(NOT VALUE_TABLE_STATIC AND NOT WIN32)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
    check_cxx_source_compiles("#include <iostream>
int main() { std::cout << 1.5 << std::endl; }" VALUE_TABLE_HAVE_STATIC_RUNTIME)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(VALUE_TABLE_HAVE_STATIC_RUNTIME)
        target_link_options(value-table-main INTERFACE -static-libstdc++ -static-libgcc)
    else()
        message(STATUS "value-table: the toolchain cannot link libstdc++ and libgcc statically; linking them dynamically")
    endif()
    return()
endif()
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    # A driver may take -static-pie and link something else, so the program it links is read.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/value-table-static-pie)
    try_compile(links SOURCE_FROM_CONTENT static.cpp "int main() {}" COMPILE_DEFINITIONS -fPIE
                LINK_OPTIONS -static-pie COPY_FILE ${probe} NO_CACHE)
    if(links AND CMAKE_READELF)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_READELF} -hlW ${probe} OUTPUT_VARIABLE elf
                        RESULT_VARIABLE read)
        if(NOT read EQUAL 0 OR NOT elf MATCHES "Type: +DYN" OR elf MATCHES "INTERP")
            set(links FALSE)
        endif()
    endif()
    if(NOT links)
        message(STATUS "value-table: the toolchain cannot link a static PIE; linking dynamically")
        list(APPEND VALUE_TABLE_LEFT_OUT -static-pie)
        return()
    endif()
    set(VALUE_TABLE_STATIC_PIE ON)
    target_compile_options(value-table-main PRIVATE -fPIE)
    # Dropping the unused parts of libc and libstdc++ leaves fewer pages to map at each start.
    target_link_options(value-table-main INTERFACE -static-pie "LINKER:--gc-sections")
elseif(WIN32)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static ${strict_link})
    check_cxx_source_compiles("int main() {}" VALUE_TABLE_HAVE_STATIC)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT VALUE_TABLE_HAVE_STATIC)
        message(STATUS "value-table: the toolchain cannot link -static; the program needs the C++ runtime's DLLs")
        list(APPEND VALUE_TABLE_LEFT_OUT -static)
        return()
    endif()
    target_link_options(value-table-main INTERFACE -static)
    return()
else()
    message(STATUS "value-table: no self-contained link is known for ${CMAKE_SYSTEM_NAME}; linking dynamically")
    return()
endif()

# Packed relative relocations leave the start-up fewer to read. A static PIE relocates itself with the
# libc linked into it, and only glibc 2.36 on reads DT_RELR.
check_cxx_source_compiles("#include <features.h>
#if !__GLIBC_PREREQ(2, 36)
#error no DT_RELR
#endif
int main() {}" VALUE_TABLE_LIBC_READS_RELR)
if(VALUE_TABLE_LIBC_READS_RELR)
    # A BFD ld that cannot pack them (2.40 on aarch64) says so in a warning and links all the same, so
    # the program it links is read: packed, its dynamic section has a DT_RELR entry.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/value-table-relr)
    try_compile(links SOURCE_FROM_CONTENT relr.cpp "int main() {}" COMPILE_DEFINITIONS -fPIE
                LINK_OPTIONS -static-pie "LINKER:-z,pack-relative-relocs" COPY_FILE ${probe} NO_CACHE)
    set(VALUE_TABLE_HAVE_RELR FALSE)
    if(links AND CMAKE_READELF)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_READELF} -dW ${probe} OUTPUT_VARIABLE dynamic
                        RESULT_VARIABLE read)
        if(read EQUAL 0 AND dynamic MATCHES "\\(RELR\\)")
            set(VALUE_TABLE_HAVE_RELR TRUE)
        endif()
    endif()
endif()
if(VALUE_TABLE_HAVE_RELR)
    target_link_options(value-table-main INTERFACE "LINKER:-z,pack-relative-relocs")
else()
    message(STATUS "value-table: linking without packed relative relocations: the linker or the C library cannot")
    list(APPEND VALUE_TABLE_LEFT_OUT -z,pack-relative-relocs)
endif()
