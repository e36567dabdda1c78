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
target_compile_options(value-table-main PRIVATE -fPIE)
# Dropping the unused parts of libc and libstdc++ leaves fewer pages to map at each start.
target_link_options(value-table-main INTERFACE -static-pie "LINKER:--gc-sections")

# A static PIE relocates itself with the libc linked into it, and only glibc 2.36 on reads DT_RELR.
check_cxx_source_compiles("#include <features.h>
#if !__GLIBC_PREREQ(2, 36)
#error no DT_RELR
#endif
int main() {}" VALUE_TABLE_LIBC_READS_RELR)

# lld can put the functions that a run enters side by side, so that start-up faults in fewer pages.
# It is used where a static PIE that it links is seen to run and to write what it should (through
# the emulator in a cross build): lld 14 links one for i386 that crashes in _start, and every
# link-only check passes there.
find_program(VALUE_TABLE_LLD ld.lld)
if(NOT VALUE_TABLE_LLD)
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
    try_run(runs compiles SOURCE_FROM_CONTENT probe.cpp "#include <iostream>
int main() { std::cout << 1.5 << std::endl; }"
            COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie ${lld} RUN_OUTPUT_VARIABLE wrote)
    # A program that crashed under an emulator gives FAILED_TO_RUN, which CMake would take for true.
    if(NOT compiles OR NOT runs STREQUAL "0" OR NOT wrote STREQUAL "1.5\n")
        set(no_lld "a static PIE linked by lld does not run")
    endif()
endif()

if(DEFINED no_lld)
    message(STATUS "value-table: linking with the default linker, in no start-up order: ${no_lld}")
    if(VALUE_TABLE_LIBC_READS_RELR)
        # A BFD ld that cannot pack them (2.40 on aarch64) says so only in a warning, and links all the
        # same; the warning is in the user's language, so it is read in the C locale.
        set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie "LINKER:-z,pack-relative-relocs")
        set(lc_all "$ENV{LC_ALL}")
        set(ENV{LC_ALL} C)
        check_cxx_source_compiles("int main() {}" VALUE_TABLE_HAVE_RELR FAIL_REGEX "pack-relative-relocs")
        set(ENV{LC_ALL} "${lc_all}")
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
        if(VALUE_TABLE_HAVE_RELR)
            target_link_options(value-table-main INTERFACE "LINKER:-z,pack-relative-relocs")
        endif()
    endif()
    return()
endif()
target_link_options(value-table-main INTERFACE ${lld})

# The start-up order is recorded by the build from the program itself, linked once without one, so
# that it names exactly the functions this compiler, C library and linker produce.
add_executable(value-table-unordered)
target_link_libraries(value-table-unordered PRIVATE value-table-main)
add_executable(value-table-trace link/trace.cpp)
target_compile_features(value-table-trace PRIVATE cxx_std_17)
set_target_properties(value-table-trace PROPERTIES CXX_EXTENSIONS OFF)

set(order ${CMAKE_BINARY_DIR}/startup.order)
set(recorded ${CMAKE_BINARY_DIR}/CMakeFiles/startup.order.recorded)
if(NOT EXISTS ${order})
    file(TOUCH ${order})
endif()
# Where no order could be recorded, the marker is left out, so that the next build tries again.
add_custom_command(OUTPUT ${recorded}
                   BYPRODUCTS ${order}
                   COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:value-table-unordered>
                           -DTRACE=$<TARGET_FILE:value-table-trace> "-DEMULATOR=${VALUE_TABLE_EMULATOR_COMMAND}" -DORDER=${order}
                           -DRECORDED=${recorded} -P ${CMAKE_CURRENT_SOURCE_DIR}/link/record.cmake
                   DEPENDS value-table-unordered value-table-trace ${CMAKE_CURRENT_SOURCE_DIR}/link/record.cmake
                   COMMENT "Recording the start-up order"
                   VERBATIM)
add_custom_target(value-table-startup-order DEPENDS ${recorded})
add_dependencies(value-table value-table-startup-order)
# The order names only functions of this very link, but a local name that a discarded copy shares
# still draws a warning.
target_link_options(value-table PRIVATE "LINKER:--symbol-ordering-file=${order}" "LINKER:--no-warn-symbol-ordering")
set_property(TARGET value-table APPEND PROPERTY LINK_DEPENDS ${order})
