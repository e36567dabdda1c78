# SPDX-License-Identifier: MIT
# Almost all of a run is start-up; a static PIE skips loading and relocating the shared C++ runtime.
# Sets VALUE_TABLE_STATIC_PIE where the toolchain links one.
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

# Packed relative relocations leave the start-up fewer to read. A static PIE relocates itself with the
# libc linked into it, and only glibc 2.36 on reads DT_RELR.
check_cxx_source_compiles("#include <features.h>
#if !__GLIBC_PREREQ(2, 36)
#error no DT_RELR
#endif
int main() {}" VALUE_TABLE_LIBC_READS_RELR)
if(VALUE_TABLE_LIBC_READS_RELR)
    # A BFD ld that cannot pack them (2.40 on aarch64) says so only in a warning, and links all the
    # same; the warning is in the user's language, so it is read in the C locale.
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie "LINKER:-z,pack-relative-relocs")
    set(lc_all "$ENV{LC_ALL}")
    set(ENV{LC_ALL} C)
    check_cxx_source_compiles("int main() {}" VALUE_TABLE_HAVE_RELR FAIL_REGEX "pack-relative-relocs")
    set(ENV{LC_ALL} "${lc_all}")
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(VALUE_TABLE_HAVE_RELR)
    target_link_options(value-table-main INTERFACE "LINKER:-z,pack-relative-relocs")
endif()
