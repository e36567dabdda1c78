#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program, built with MinGW-w64, needs no DLL beyond Windows' own and behaves under Wine.
# BUILDING.md's Windows command, for x86-64: the .exe imports only KERNEL32.dll and the C runtime
# (msvcrt.dll, or the UCRT's api-ms-win-crt-*); under Wine it writes the table as Windows text, each
# line ended by CR LF, exits 1 with the line on a full device, and exits 1 with "Bad file descriptor"
# on a closed standard output.
# needs: @windows @build-packages
# takes: about half a minute
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

bash -euo pipefail -c "$windows_command"
exe=build-windows/value-table.exe
in_c x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | sort >"$work/imports"
cat "$work/imports"
if grep -Eiv '^(KERNEL32\.dll|ADVAPI32\.dll|msvcrt\.dll|ucrtbase\.dll|api-ms-win-crt-[a-z0-9-]*\.dll)$' "$work/imports"; then
    fail "$exe needs a DLL that Windows does not have"
fi

# Wine's own set-up goes into a prefix of the check's, and its messages are not the program's.
export WINEPREFIX=$work/wine WINEDEBUG=-all
wine wineboot --init >/dev/null 2>&1
sed 's/$/\r/' "$work/table" >"$work/table.crlf"
wine "$exe" >"$work/out" 2>"$work/err"
cmp "$work/table.crlf" "$work/out"
[[ ! -s $work/err ]]
status=0
wine "$exe" >/dev/full 2>"$work/err" || status=$?
((status == 1))
[[ $(cat "$work/err") == $'value-table: write error: No space left on device\r' ]]
status=0
wine "$exe" >&- 2>"$work/err" || status=$?
((status == 1))
[[ $(cat "$work/err") == $'value-table: write error: Bad file descriptor\r' ]]
