# SPDX-License-Identifier: MIT
# How the probes in cmake/ decide. A flag that the compiler or linker takes and then ignores, with a
# warning, gives nothing (clang's -fstack-clash-protection for Windows, GNU ld's unknown -z), so each
# is tried with warnings as errors, `strict` (-Werror) and `strict_link` (--fatal-warnings), and the
# verdict is the tools' status: never words of their output, which holds the build folder's name.
# That holds only where the program the protections act on builds so without them; where it does
# not, the status alone decides.

# What each protection acts on: a buffer on the stack, filled by a call that fortification checks, in
# a frame larger than a guard page, where stack-clash protection probes (and MinGW-w64's GCC 12 fails).
set(protected "#include <cstring>
int main(int argc, char** argv) {
    char buffer[65536];
    std::strcpy(buffer, argc > 5 ? argv[0] : \"x\");
    return buffer[0] == 'y';
}")

# What configure could not give, each named in its own line, by the flag: the tests expect the rest.
set(VALUE_TABLE_LEFT_OUT "")

set(CMAKE_REQUIRED_FLAGS -Werror)
check_cxx_source_compiles("${protected}" VALUE_TABLE_PROBE_WERROR)
unset(CMAKE_REQUIRED_FLAGS)
set(CMAKE_REQUIRED_LINK_OPTIONS LINKER:--fatal-warnings)
check_cxx_source_compiles("${protected}" VALUE_TABLE_PROBE_FATAL_WARNINGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
set(strict "")
set(strict_link "")
if(VALUE_TABLE_PROBE_WERROR)
    set(strict -Werror)
else()
    message(STATUS "value-table: the compiler warns on the probes' program, so a flag that it ignores with a warning may be kept")
endif()
if(VALUE_TABLE_PROBE_FATAL_WARNINGS)
    set(strict_link LINKER:--fatal-warnings)
else()
    message(STATUS "value-table: the linker warns on the probes' program, or takes no --fatal-warnings, so a flag that it ignores with a warning may be kept")
endif()
