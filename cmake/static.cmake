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

# lld can place the functions that a run enters side by side, so that start-up faults in fewer pages.
# The order is recorded from one run of the program under qemu-user, whatever machine builds it, so
# that no part of the builder reaches the program. AUTO uses it where lld and qemu-user are found and
# a static PIE that lld links runs and writes what it should under that qemu: lld 14 links one for
# i386 that crashes in _start, and every link-only check passes there.
set(VALUE_TABLE_STARTUP_ORDER AUTO CACHE STRING "Link in a start-up order recorded under qemu-user: AUTO, ON or OFF")
set_property(CACHE VALUE_TABLE_STARTUP_ORDER PROPERTY STRINGS AUTO ON OFF)
if(NOT VALUE_TABLE_STARTUP_ORDER MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "value-table: VALUE_TABLE_STARTUP_ORDER is AUTO, ON or OFF, not '${VALUE_TABLE_STARTUP_ORDER}'")
endif()
# qemu-user, by its path: the emulator of a cross build that names one, with its options, or else
# the one for the target's processor (a static PIE needs no -L).
if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 qemu_name)
    get_filename_component(qemu_name "${qemu_name}" NAME)
    if(VALUE_TABLE_EMULATOR)
        set(qemu ${VALUE_TABLE_EMULATOR_COMMAND})
    endif()
else()
    set(qemu_name ${CMAKE_SYSTEM_PROCESSOR})
    if(qemu_name MATCHES "^i[3-6]86$")
        set(qemu_name i386)
    elseif(qemu_name MATCHES "^(amd64|AMD64)$")
        set(qemu_name x86_64)
    elseif(qemu_name STREQUAL "arm64")
        set(qemu_name aarch64)
    endif()
    set(qemu_name qemu-${qemu_name})
    find_program(VALUE_TABLE_QEMU ${qemu_name})
    set(qemu ${VALUE_TABLE_QEMU})
endif()
if(CMAKE_READELF)
    set(VALUE_TABLE_READELF ${CMAKE_READELF})
else()
    find_program(VALUE_TABLE_READELF readelf)
endif()
if(VALUE_TABLE_STARTUP_ORDER STREQUAL "OFF")
    set(no_order "VALUE_TABLE_STARTUP_ORDER is OFF")
else()
    find_program(VALUE_TABLE_LLD ld.lld)
    if(NOT VALUE_TABLE_LLD)
        set(no_order "ld.lld not found: install lld")
    elseif(NOT qemu_name MATCHES "^qemu-")
        set(no_order "the emulator '${qemu_name}' is no qemu-user")
    elseif(NOT qemu)
        set(no_order "${qemu_name} not found: install qemu-user")
    elseif(NOT VALUE_TABLE_READELF)
        set(no_order "readelf not found: install binutils")
    endif()
endif()
if(NOT DEFINED no_order)
    set(lld -fuse-ld=lld)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # A cross GCC looks for lld only under its target's prefix; this folder has it by its plain name.
        file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/lld)
        file(CREATE_LINK ${VALUE_TABLE_LLD} ${CMAKE_CURRENT_BINARY_DIR}/lld/ld.lld SYMBOLIC)
        set(lld_folder -B${CMAKE_CURRENT_BINARY_DIR}/lld/)
    endif()
    if(VALUE_TABLE_LIBC_READS_RELR)
        list(APPEND lld "LINKER:--pack-dyn-relocs=relr")
    endif()
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/value-table-lld-probe)
    try_compile(compiles SOURCE_FROM_CONTENT probe.cpp "#include <iostream>
int main() { std::cout << 1.5 << std::endl; }"
                COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie ${lld_folder} ${lld} COPY_FILE ${probe})
    if(compiles)
        execute_process(COMMAND env -i ${qemu} -cpu max ${probe} OUTPUT_VARIABLE wrote RESULT_VARIABLE runs)
    endif()
    if(NOT compiles OR NOT runs STREQUAL "0" OR NOT wrote STREQUAL "1.5\n")
        set(no_order "a static PIE linked by lld does not run under ${qemu_name}")
    endif()
endif()

if(DEFINED no_order)
    if(VALUE_TABLE_STARTUP_ORDER STREQUAL "ON")
        message(FATAL_ERROR "value-table: VALUE_TABLE_STARTUP_ORDER is ON, but ${no_order}")
    endif()
    message(STATUS "value-table: linking with the default linker, in no start-up order: ${no_order}")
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
message(STATUS "value-table: linking with lld in a start-up order recorded under ${qemu_name}")
# CMake quotes a $ in a link option once too often, so what the link reads in the build folder, where
# it runs, is named relative to it.
if(lld_folder)
    set(lld_folder -Blld/)
endif()
target_link_options(value-table-main INTERFACE ${lld_folder} ${lld})

# The order is recorded from the program itself, linked once without one, with the very options of
# the real link, so that it names exactly the functions this compiler, C library and linker produce.
add_executable(value-table-unordered)
target_link_libraries(value-table-unordered PRIVATE value-table-main)
set(order ${CMAKE_CURRENT_BINARY_DIR}/startup.order)
set(recorded ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/startup.order.recorded)
if(NOT EXISTS ${order})
    file(TOUCH ${order})
endif()
if(VALUE_TABLE_STARTUP_ORDER STREQUAL "ON")
    set(required -DREQUIRED=ON)
endif()
add_custom_command(OUTPUT ${recorded}
                   BYPRODUCTS ${order}
                   COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:value-table-unordered> "-DQEMU=${qemu}"
                           -DREADELF=${VALUE_TABLE_READELF} -DORDER=${order} -DRECORDED=${recorded} ${required}
                           -P ${CMAKE_CURRENT_SOURCE_DIR}/link/record.cmake
                   DEPENDS value-table-unordered ${CMAKE_CURRENT_SOURCE_DIR}/link/record.cmake
                   COMMENT "Recording the start-up order under ${qemu_name}"
                   VERBATIM)
add_custom_target(value-table-startup-order DEPENDS ${recorded})
add_dependencies(value-table value-table-startup-order)
# The order names only functions of this very link, but a local name that a discarded copy shares
# still draws a warning.
target_link_options(value-table PRIVATE "LINKER:--symbol-ordering-file=startup.order" "LINKER:--no-warn-symbol-ordering")
set_property(TARGET value-table APPEND PROPERTY LINK_DEPENDS ${order})
