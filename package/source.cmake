# SPDX-License-Identifier: MIT
# CPack's source package would pack the folder as it lies, build trees and all; the release tarball
# is the dist target's.
if(CPACK_GENERATOR STREQUAL "TGZ")
    message(FATAL_ERROR "value-table: the release tarball is made by the dist target")
endif()
