# SPDX-License-Identifier: MIT
# The table that value-table must write is tests/table.txt, and only there. A program that must not
# read a file at run time (the benchmark's floor, the cases) takes it from a header made here:
#   value_table_reference(OUTPUT "constexpr std::string_view kTable" "\\n")
# writes OUTPUT declaring it as a string literal, each line ended by the escape given.
set(VALUE_TABLE_REFERENCE ${CMAKE_CURRENT_LIST_DIR}/../tests/table.txt)
function(value_table_reference output declaration end_of_line)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VALUE_TABLE_REFERENCE})
    file(READ ${VALUE_TABLE_REFERENCE} table)
    string(REPLACE "\\" "\\\\" table "${table}")
    string(REPLACE "\"" "\\\"" table "${table}")
    string(REPLACE "\n" "${end_of_line}\"\n    \"" table "${table}")
    file(CONFIGURE OUTPUT ${output} CONTENT "// Made by CMake from tests/table.txt.
${declaration} = \"${table}\";
" @ONLY)
endfunction()
