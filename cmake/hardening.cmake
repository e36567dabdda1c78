# SPDX-License-Identifier: MIT
# What protects users goes into every build of the program, whatever the build type or compiler: each
# flag where a program that needs it compiles and links with this toolchain and the user's flags, as
# distributions' own build flags do. A flag that does not is left out, with a line that names it.
add_library(value-table-hardening INTERFACE)

# Control-flow protection for the target, and the build types that fortification needs the optimiser
# of, which a packager's build type, None (Debian's), has where the packager's flags optimise; the
# tests read both, whether or not the project's hardening is on.
set(VALUE_TABLE_BRANCH_PROTECTION "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    set(VALUE_TABLE_BRANCH_PROTECTION -fcf-protection=full)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(VALUE_TABLE_BRANCH_PROTECTION -mbranch-protection=standard)
endif()
set(VALUE_TABLE_OPTIMISED Release RelWithDebInfo MinSizeRel)
check_cxx_source_compiles("#ifndef __OPTIMIZE__
#error not optimised
#endif
int main() {}" VALUE_TABLE_FLAGS_OPTIMISE)
if(VALUE_TABLE_FLAGS_OPTIMISE)
    list(APPEND VALUE_TABLE_OPTIMISED None)
endif()
list(JOIN VALUE_TABLE_OPTIMISED "," VALUE_TABLE_OPTIMISED)

# A distribution that sets hardening in its own build flags turns this off, so that its flags alone decide.
option(VALUE_TABLE_HARDENING "Add the project's hardening flags, compile and link" ON)
if(NOT VALUE_TABLE_HARDENING)
    message(STATUS "value-table: adding no hardening flags of its own: CMAKE_CXX_FLAGS and the linker flags decide")
    return()
endif()

# Each flag, and the compiler's macro that says the user's flags give that protection already (so it
# is not given twice); the stack-clash protection shows in no macro.
set(flags -fstack-protector-strong -fstack-clash-protection ${VALUE_TABLE_BRANCH_PROTECTION})
set(given_-fstack-protector-strong "defined(__SSP_STRONG__) || defined(__SSP_ALL__)")
set(given_-fcf-protection=full "defined(__CET__) && __CET__ == 3")
set(given_-mbranch-protection=standard "defined(__ARM_FEATURE_BTI_DEFAULT) && defined(__ARM_FEATURE_PAC_DEFAULT)")
foreach(flag IN LISTS flags)
    string(MAKE_C_IDENTIFIER "VALUE_TABLE_${flag}" id)
    if(DEFINED given_${flag})
        check_cxx_source_compiles("#if !(${given_${flag}})
#error not given
#endif
int main() {}" ${id}_GIVEN)
        if(${id}_GIVEN)
            continue()
        endif()
    endif()
    set(CMAKE_REQUIRED_FLAGS "${flag} ${strict}")
    set(CMAKE_REQUIRED_LINK_OPTIONS ${strict_link})
    check_cxx_source_compiles("${protected}" ${id})
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(${id})
        target_compile_options(value-table-hardening INTERFACE ${flag})
        if(WIN32 AND flag STREQUAL "-fstack-protector-strong")
            # MinGW-w64's runtime for it is libssp, which the driver links only where it sees the flag.
            target_link_options(value-table-hardening INTERFACE ${flag})
        endif()
    else()
        message(STATUS "value-table: building without ${flag}: a program that needs it does not compile and link without a warning")
        list(APPEND VALUE_TABLE_LEFT_OUT ${flag})
    endif()
endforeach()

# Fortification needs the optimiser, and some compilers define it already (Ubuntu's GCC does), so it
# is undefined first.
set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 ${strict}")
set(CMAKE_REQUIRED_LINK_OPTIONS ${strict_link})
check_cxx_source_compiles("${protected}" VALUE_TABLE_FORTIFY)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(VALUE_TABLE_FORTIFY)
    target_compile_options(value-table-hardening INTERFACE "$<$<CONFIG:${VALUE_TABLE_OPTIMISED}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
else()
    message(STATUS "value-table: building without -D_FORTIFY_SOURCE=3: a program that needs it does not compile and link without a warning")
    list(APPEND VALUE_TABLE_LEFT_OUT -D_FORTIFY_SOURCE=3)
endif()

# Full RELRO: with -z now the GOT that glibc's ifunc choices fill becomes read-only before main.
foreach(name IN ITEMS relro now noexecstack)
    set(CMAKE_REQUIRED_LINK_OPTIONS LINKER:-z,${name} ${strict_link})
    check_cxx_source_compiles("int main() {}" VALUE_TABLE_Z_${name})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(VALUE_TABLE_Z_${name})
        target_link_options(value-table-hardening INTERFACE "LINKER:-z,${name}")
    else()
        message(STATUS "value-table: linking without -z ${name}: the linker turns it down")
        list(APPEND VALUE_TABLE_LEFT_OUT -z,${name})
    endif()
endforeach()
