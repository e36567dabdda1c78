# SPDX-License-Identifier: MIT
# The start-up order, in one place: what VALUE_TABLE_STARTUP_ORDER means, finding lld and qemu-user, the
# probe that an lld-linked static PIE runs, and the recording, which cmake/record.cmake makes at build
# time. lld can place the functions that a run enters side by side, so that start-up faults in fewer
# pages. The order is recorded from one run of the program under qemu-user, whatever machine builds
# it, so that no part of the builder reaches the program. It is optional: AUTO links in it where it
# works and says in one line why not elsewhere; ON stops configure where it cannot be had; OFF never
# tries.
if(NOT VALUE_TABLE_STARTUP_ORDER MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "value-table: VALUE_TABLE_STARTUP_ORDER is AUTO, ON or OFF, not '${VALUE_TABLE_STARTUP_ORDER}'")
endif()
set(order_why "")
set(order_qemu "")
set(order_qemu_name "")
if(NOT VALUE_TABLE_STATIC)
    set(order_why "VALUE_TABLE_STATIC is OFF, and only the static PIE is linked in one")
elseif(NOT VALUE_TABLE_STATIC_PIE)
    set(order_why "the toolchain cannot link a static PIE, and only a static PIE is linked in one")
endif()
if(order_why)
    if(VALUE_TABLE_STARTUP_ORDER STREQUAL "ON")
        message(FATAL_ERROR "value-table: VALUE_TABLE_STARTUP_ORDER is ON, but ${order_why}")
    endif()
    return()
endif()

# qemu-user, by its path: the emulator of a cross build that names one, with its options, or else the
# one for the processor that the compiler targets, which a 32-bit root on a 64-bit kernel does not
# share with the machine (a static PIE needs no -L).
if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 order_qemu_name)
    get_filename_component(order_qemu_name "${order_qemu_name}" NAME)
    if(VALUE_TABLE_EMULATOR)
        set(order_qemu ${VALUE_TABLE_EMULATOR_COMMAND})
    endif()
else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "-.*" "" cpu "${target}")
    if(cpu STREQUAL "")
        set(cpu ${CMAKE_SYSTEM_PROCESSOR})
    endif()
    if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND cpu MATCHES "^(x86_64|amd64|AMD64)$")
        set(cpu i386) # -m32
    elseif(cpu MATCHES "^i[3-6]86$")
        set(cpu i386)
    elseif(cpu MATCHES "^(amd64|AMD64)$")
        set(cpu x86_64)
    elseif(cpu STREQUAL "arm64")
        set(cpu aarch64)
    elseif(cpu STREQUAL "powerpc64le")
        set(cpu ppc64le)
    endif()
    set(order_qemu_name qemu-${cpu})
    find_program(VALUE_TABLE_QEMU_${cpu} ${order_qemu_name})
    set(order_qemu ${VALUE_TABLE_QEMU_${cpu}})
endif()
if(CMAKE_READELF)
    set(VALUE_TABLE_READELF ${CMAKE_READELF})
else()
    find_program(VALUE_TABLE_READELF readelf)
endif()
if(VALUE_TABLE_STARTUP_ORDER STREQUAL "OFF")
    set(order_why "VALUE_TABLE_STARTUP_ORDER is OFF")
else()
    find_program(VALUE_TABLE_LLD ld.lld)
    if(NOT VALUE_TABLE_LLD)
        set(order_why "ld.lld not found: install lld")
    elseif(NOT order_qemu_name MATCHES "^qemu-")
        set(order_why "the emulator '${order_qemu_name}' is no qemu-user")
    elseif(NOT order_qemu)
        set(order_why "${order_qemu_name} not found: install qemu-user")
    elseif(NOT VALUE_TABLE_READELF)
        set(order_why "readelf not found: install binutils")
    endif()
endif()
if(NOT order_why)
    set(lld -fuse-ld=lld)
    set(lld_folder "")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # A cross GCC looks for lld only under its target's prefix; this folder has it by its plain name.
        file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/lld)
        file(CREATE_LINK ${VALUE_TABLE_LLD} ${CMAKE_CURRENT_BINARY_DIR}/lld/ld.lld SYMBOLIC)
        set(lld_folder -B${CMAKE_CURRENT_BINARY_DIR}/lld/)
    endif()
    if(VALUE_TABLE_LIBC_READS_RELR)
        list(APPEND lld "LINKER:--pack-dyn-relocs=relr")
    endif()
    # lld 14 links a static PIE for i386 that crashes in _start, which every link-only check passes.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/value-table-lld-probe)
    try_compile(compiles SOURCE_FROM_CONTENT probe.cpp "#include <iostream>
int main() { std::cout << 1.5 << std::endl; }"
                COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie ${lld_folder} ${lld} COPY_FILE ${probe})
    if(compiles)
        execute_process(COMMAND env -i ${order_qemu} -cpu max ${probe} OUTPUT_VARIABLE wrote RESULT_VARIABLE runs)
    endif()
    if(NOT compiles OR NOT runs STREQUAL "0" OR NOT wrote STREQUAL "1.5\n")
        set(order_why "a static PIE linked by lld does not run under ${order_qemu_name}")
    endif()
endif()

if(order_why)
    if(VALUE_TABLE_STARTUP_ORDER STREQUAL "ON")
        message(FATAL_ERROR "value-table: VALUE_TABLE_STARTUP_ORDER is ON, but ${order_why}")
    endif()
    message(STATUS "value-table: linking in no start-up order, which is optional (see BUILDING.md): ${order_why}")
    if(VALUE_TABLE_HAVE_RELR)
        target_link_options(value-table-main INTERFACE "LINKER:-z,pack-relative-relocs")
    endif()
    return()
endif()
message(STATUS "value-table: linking with lld in a start-up order recorded under ${order_qemu_name}")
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
set(required "")
if(VALUE_TABLE_STARTUP_ORDER STREQUAL "ON")
    set(required -DREQUIRED=ON)
endif()
add_custom_command(OUTPUT ${recorded}
                   BYPRODUCTS ${order}
                   COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:value-table-unordered> "-DQEMU=${order_qemu}"
                           -DREADELF=${VALUE_TABLE_READELF} -DORDER=${order} -DRECORDED=${recorded} ${required}
                           -P ${CMAKE_CURRENT_LIST_DIR}/record.cmake
                   DEPENDS value-table-unordered ${CMAKE_CURRENT_LIST_DIR}/record.cmake
                   COMMENT "Recording the start-up order under ${order_qemu_name}"
                   VERBATIM)
add_custom_target(value-table-startup-order DEPENDS ${recorded})
add_dependencies(value-table value-table-startup-order)
# The order names only functions of this very link, but a local name that a discarded copy shares
# still draws a warning.
target_link_options(value-table PRIVATE "LINKER:--symbol-ordering-file=startup.order" "LINKER:--no-warn-symbol-ordering")
set_property(TARGET value-table APPEND PROPERTY LINK_DEPENDS ${order})
