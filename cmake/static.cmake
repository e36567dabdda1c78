# SPDX-License-Identifier: MIT
# Almost all of a run is start-up; a static PIE skips loading and relocating the shared C++ runtime.
set(CMAKE_REQUIRED_FLAGS -fPIE)
check_linker_flag(CXX -static-pie VALUE_TABLE_HAVE_STATIC_PIE)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT VALUE_TABLE_HAVE_STATIC_PIE)
    message(STATUS "value-table: the toolchain cannot link a static PIE; linking dynamically")
    return()
endif()
set(VALUE_TABLE_STATIC_PIE ON)
target_compile_options(value-table PRIVATE -fPIE)
# Dropping the unused parts of libc and libstdc++ leaves fewer pages to map at each start.
target_link_options(value-table PRIVATE -static-pie "LINKER:--gc-sections")

# A static PIE relocates itself with the libc linked into it, and only glibc 2.36 on reads DT_RELR.
check_cxx_source_compiles("#include <features.h>
#if !__GLIBC_PREREQ(2, 36)
#error no DT_RELR
#endif
int main() {}" VALUE_TABLE_LIBC_READS_RELR)

# lld puts the functions a run executes side by side, so start-up faults in fewer pages. It is used
# where there is an order for this architecture and compiler (each names and inlines differently),
# and where a static PIE that lld links is seen to run: lld 14 links one for i386 that crashes in
# _start, and every link-only check passes there.
set(VALUE_TABLE_STARTUP_ORDER
    ${CMAKE_CURRENT_SOURCE_DIR}/link/${CMAKE_SYSTEM_PROCESSOR}-${CMAKE_CXX_COMPILER_ID}.order
    CACHE FILEPATH "The functions a run executes, in the order lld places them")
set(order ${VALUE_TABLE_STARTUP_ORDER})
find_program(VALUE_TABLE_LLD ld.lld)
if(NOT EXISTS ${order})
    set(no_lld "no start-up order for ${CMAKE_SYSTEM_PROCESSOR} with ${CMAKE_CXX_COMPILER_ID}")
elseif(NOT VALUE_TABLE_LLD)
    set(no_lld "lld not found")
elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(no_lld "no emulator to run a test program")
else()
    set(lld -fuse-ld=lld)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # A cross GCC looks for lld only under its target's prefix; this folder has it by its plain name.
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lld)
        file(CREATE_LINK ${VALUE_TABLE_LLD} ${CMAKE_BINARY_DIR}/lld/ld.lld SYMBOLIC)
        list(PREPEND lld -B${CMAKE_BINARY_DIR}/lld/)
    endif()
    if(VALUE_TABLE_LIBC_READS_RELR)
        list(APPEND lld "LINKER:--pack-dyn-relocs=relr")
    endif()
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie ${lld})
    check_cxx_source_runs("#include <iostream>
int main() { std::cout << 1.5 << std::endl; }" VALUE_TABLE_LLD_STATIC_PIE_RUNS)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    # A cross build whose test program crashed under the emulator gets FAILED_TO_RUN, which is no false.
    if(NOT VALUE_TABLE_LLD_STATIC_PIE_RUNS STREQUAL "1")
        set(no_lld "a static PIE linked by lld does not run")
    endif()
endif()

if(DEFINED no_lld)
    message(STATUS "value-table: linking without the start-up order: ${no_lld}")
    if(VALUE_TABLE_LIBC_READS_RELR)
        # A BFD ld that cannot pack them (2.40 on aarch64) says so only in a warning, and links all the same.
        set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie "LINKER:-z,pack-relative-relocs")
        check_cxx_source_compiles("int main() {}" VALUE_TABLE_HAVE_RELR FAIL_REGEX "pack-relative-relocs")
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
        if(VALUE_TABLE_HAVE_RELR)
            target_link_options(value-table PRIVATE "LINKER:-z,pack-relative-relocs")
        endif()
    endif()
else()
    # lld warns of a listed name that this binary lacks; a stale order fails the link rather than passing.
    target_link_options(value-table PRIVATE ${lld} "LINKER:--symbol-ordering-file=${order}" "LINKER:--fatal-warnings")
    set_property(TARGET value-table APPEND PROPERTY LINK_DEPENDS ${order})
endif()
