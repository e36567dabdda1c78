# SPDX-License-Identifier: MIT
# Writes FILE.sha256 beside FILE, as sha256sum writes it, so that sha256sum -c checks FILE in its folder:
#   cmake -DFILE=value-table-VERSION-windows-x64.zip -P sha256.cmake
# (a script, since a custom command has no redirection that every generator keeps).
file(SHA256 ${FILE} hash)
get_filename_component(name ${FILE} NAME)
file(WRITE ${FILE}.sha256 "${hash}  ${name}\n")
