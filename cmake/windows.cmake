# SPDX-License-Identifier: MIT
# What a Windows user unpacks: a folder with value-table.exe, the licence and a README, in Windows
# text, and no manual page; `zip` packs it as value-table-VERSION-windows-ARCH.zip, the same bytes from
# any folder of the same commit (each file dated the day of the release, in a fixed order), with its
# SHA-256 beside it in .zip.sha256.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(windows_arch x64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
    set(windows_arch x86)
else()
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" windows_arch)
endif()
set(windows_name value-table-${PROJECT_VERSION}-windows-${windows_arch})
# A cross build would otherwise install the .exe into this machine's own /usr/local.
if(CMAKE_CROSSCOMPILING AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/${windows_name} CACHE PATH "Install path prefix" FORCE)
endif()

# README.txt names the version, and says that no DLL is needed only of a build that needs none, the
# one that the zip packs and whose imports the Windows cases read.
if((VALUE_TABLE_STATIC OR VALUE_TABLE_STATIC_RUNTIME) AND NOT "-static" IN_LIST VALUE_TABLE_LEFT_OUT)
    set(VALUE_TABLE_SELF_CONTAINED ON)
    set(VALUE_TABLE_WINDOWS_DLLS "\nIt needs no DLL beyond Windows' own.\n")
endif()
foreach(text IN ITEMS LICENSE windows/README.txt.in)
    get_filename_component(name ${text} NAME_WE)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${text} content)
    string(CONFIGURE "${content}" content @ONLY)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/windows/${name}.txt "${content}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE windows/README.txt.in)

# The version, the product and its licence, which Windows shows in the .exe's Properties.
enable_language(RC)
# A build folder configured before the resource existed may hold CMake's own guess at a windres.
find_program(rc_found ${CMAKE_RC_COMPILER} NO_CACHE)
if(NOT rc_found)
    message(FATAL_ERROR "value-table: there is no resource compiler ${CMAKE_RC_COMPILER}: configure this folder afresh (cmake --fresh), and on Debian: apt-get install binutils-mingw-w64")
endif()
file(STRINGS LICENSE VALUE_TABLE_COPYRIGHT REGEX "^Copyright ")
configure_file(windows/value-table.rc.in windows/value-table.rc @ONLY)
target_sources(value-table PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/windows/value-table.rc)
install(TARGETS value-table RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt
        DESTINATION .)

# The link time that the PE header would hold.
set(CMAKE_REQUIRED_LINK_OPTIONS LINKER:--no-insert-timestamp ${strict_link})
check_cxx_source_compiles("int main() {}" VALUE_TABLE_HAVE_NO_TIMESTAMP)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(VALUE_TABLE_HAVE_NO_TIMESTAMP)
    target_link_options(value-table-main INTERFACE LINKER:--no-insert-timestamp)
else()
    message(STATUS "value-table: the linker takes no --no-insert-timestamp; each link of the .exe differs")
endif()

# Info-ZIP's zip, since CMake's own writes each file's access and change times too; -X keeps only the
# time that touch sets, and the names are given in order.
find_program(VALUE_TABLE_ZIP zip)
find_program(VALUE_TABLE_TOUCH touch)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/windows/zip)
set(zipped ${windows_name}/LICENSE.txt ${windows_name}/README.txt ${windows_name}/value-table.exe)
if(NOT VALUE_TABLE_SELF_CONTAINED)
    add_custom_target(zip COMMAND ${CMAKE_COMMAND} -E echo "value-table: the zip holds no DLL, and this build's .exe needs the C++ runtime's: configure with -DVALUE_TABLE_STATIC=ON"
                      COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
elseif(VALUE_TABLE_ZIP AND VALUE_TABLE_TOUCH)
    add_custom_target(zip
                      COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${CMAKE_BINARY_DIR}/${windows_name}.zip
                              ${CMAKE_BINARY_DIR}/${windows_name}.zip.sha256
                      # strip dates the .exe anew, but for SOURCE_DATE_EPOCH: the link's own 0
                      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR}
                              --prefix ${stage}/${windows_name} --strip
                      # What configure cannot foresee, such as a runtime's DLL that a flag brings in, the file shows.
                      COMMAND ${CMAKE_COMMAND} -DEXE=${stage}/${windows_name}/value-table.exe -DOBJDUMP=${CMAKE_OBJDUMP}
                              -DIMPORTS=ON "-DWHY=, and the zip holds no DLL"
                              -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows-files.cmake
                      COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${VALUE_TABLE_TOUCH} -d "${VALUE_TABLE_RELEASED}T00:00:00Z"
                              ${windows_name} ${zipped}
                      COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E env TZ=UTC ${VALUE_TABLE_ZIP} -q -X -9
                              ${CMAKE_BINARY_DIR}/${windows_name}.zip ${zipped}
                      COMMAND ${CMAKE_COMMAND} -DFILE=${CMAKE_BINARY_DIR}/${windows_name}.zip
                              -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/sha256.cmake
                      COMMAND ${CMAKE_COMMAND} -E echo "value-table: ${CMAKE_BINARY_DIR}/${windows_name}.zip and .zip.sha256"
                      DEPENDS value-table
                      VERBATIM)
else()
    add_custom_target(zip COMMAND ${CMAKE_COMMAND} -E echo "value-table: the zip needs zip and touch; on Debian: apt-get install zip"
                      COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
