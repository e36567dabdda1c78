# SPDX-License-Identifier: MIT
# What protects users goes into every build of the program, whatever the build type or compiler: each
# flag where the compiler, linker and target accept it, as distributions' own build flags do.
add_library(value-table-hardening INTERFACE)
# A distribution that sets hardening in its own build flags turns this off, so that its flags alone decide.
option(VALUE_TABLE_HARDENING "Add the project's hardening flags, compile and link" ON)
if(NOT VALUE_TABLE_HARDENING)
    message(STATUS "value-table: adding no hardening flags of its own: CMAKE_CXX_FLAGS and the linker flags decide")
    return()
endif()

set(flags -fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    list(APPEND flags -fcf-protection=full)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    list(APPEND flags -mbranch-protection=standard)
endif()
# Every GCC and Clang for x86-64 takes all of them, so there a flag turned down is a fault in this file.
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(dropped FATAL_ERROR)
else()
    set(dropped STATUS)
endif()
# A flag that the packager's own flags already set (Debian's set several) is not set twice: an option
# given with any value there, -fcf-protection for -fcf-protection=full, is the packager's choice.
foreach(flag IN LISTS flags)
    string(REGEX REPLACE "=.*" "" option "${flag}")
    if(" ${CMAKE_CXX_FLAGS} " MATCHES " ${option}(=[^ ]*)? ")
        continue()
    endif()
    string(MAKE_C_IDENTIFIER "VALUE_TABLE_HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
        target_compile_options(value-table-hardening INTERFACE ${flag})
    else()
        message(${dropped} "value-table: building without ${flag}: the compiler turns it down")
    endif()
endforeach()

# Fortification needs the optimiser, and some compilers define it already (Ubuntu's GCC does). A
# packager's build type, None (Debian's), optimises as the packager's flags say.
set(optimised Release RelWithDebInfo MinSizeRel)
if(" ${CMAKE_CXX_FLAGS} " MATCHES " -O([1-9sz]|fast|g)? ")
    list(APPEND optimised None)
endif()
list(JOIN optimised "," optimised)
target_compile_options(value-table-hardening INTERFACE "$<$<CONFIG:${optimised}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")

# Full RELRO: with -z now the GOT that glibc's ifunc choices fill becomes read-only before main.
foreach(name IN ITEMS relro now noexecstack)
    if(" ${CMAKE_EXE_LINKER_FLAGS} " MATCHES "[ ,]-z,?${name}[ ,]")
        continue()
    endif()
    string(MAKE_C_IDENTIFIER "VALUE_TABLE_HAVE_z_${name}" have)
    check_linker_flag(CXX "LINKER:-z,${name}" ${have})
    if(${have})
        target_link_options(value-table-hardening INTERFACE "LINKER:-z,${name}")
    else()
        message(${dropped} "value-table: linking without -z ${name}: the linker turns it down")
    endif()
endforeach()
