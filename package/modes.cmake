# SPDX-License-Identifier: MIT
# Run by CPack once it has written the package. CPack stores each member of a .deb's ar archive with
# the mode of the file it wrote it from, which the build's umask decides (0664 under umask 0002);
# dpkg-deb stores every member as 100644, and so the package does here, whatever the umask.
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/member-mode "100644  ")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE ${deb} size)
    # After the magic "!<arch>\n", each member is a 60-byte header, its bytes, and a pad to an even
    # offset. In the header, the mode is 8 bytes at 40 and the size 10 at 48, in ASCII.
    set(header 8)
    while(header LESS size)
        file(READ ${deb} fields OFFSET ${header} LIMIT 60)
        string(SUBSTRING "${fields}" 48 10 bytes)
        string(STRIP "${bytes}" bytes)
        math(EXPR mode "${header} + 40")
        execute_process(COMMAND dd of=${deb} bs=1 seek=${mode} conv=notrunc status=none
                        INPUT_FILE ${CPACK_TOPLEVEL_DIRECTORY}/member-mode COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header "${header} + 60 + ${bytes} + ${bytes} % 2")
    endwhile()
endforeach()
