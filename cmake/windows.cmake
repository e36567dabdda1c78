# SPDX-License-Identifier: MIT
# What a Windows user unpacks: a folder with value-table.exe, the licence and a README, in Windows
# text, and no manual page; `zip` packs it as value-table-VERSION-windows-ARCH.zip, the same bytes from
# any folder of the same commit (each file dated the day of the release, in a fixed order).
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

foreach(text IN ITEMS LICENSE windows/README.txt)
    get_filename_component(name ${text} NAME_WE)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${text} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/windows/${name}.txt "${content}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE windows/README.txt)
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
if(VALUE_TABLE_ZIP AND VALUE_TABLE_TOUCH)
    add_custom_target(zip
                      COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${CMAKE_BINARY_DIR}/${windows_name}.zip
                      # strip dates the .exe anew, but for SOURCE_DATE_EPOCH: the link's own 0
                      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR}
                              --prefix ${stage}/${windows_name} --strip
                      COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${VALUE_TABLE_TOUCH} -d "${VALUE_TABLE_RELEASED}T00:00:00Z"
                              ${windows_name} ${zipped}
                      COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E env TZ=UTC ${VALUE_TABLE_ZIP} -q -X -9
                              ${CMAKE_BINARY_DIR}/${windows_name}.zip ${zipped}
                      COMMAND ${CMAKE_COMMAND} -E echo "value-table: ${CMAKE_BINARY_DIR}/${windows_name}.zip"
                      DEPENDS value-table
                      VERBATIM)
else()
    add_custom_target(zip COMMAND ${CMAKE_COMMAND} -E echo "value-table: the zip needs zip and touch; on Debian: apt-get install zip"
                      COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
