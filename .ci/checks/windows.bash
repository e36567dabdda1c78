#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Windows beyond its workflows: the posix thread model, a large frame, and zips the same from any clone.
# (BUILDING.md's Windows workflows, whose cases read the .exe's machine, imports and protections, run
# where its install lines are run as written, in clean roots.) The posix thread model, by BUILDING.md's
# command, with the default link and the static runtime option, needs no DLL beyond Windows' own,
# keeps ASLR and DEP, and writes the table; a main with a 16 KiB frame builds with the default flags.
# BUILDING.md's zip command, in two clones, gives the same zips, which hold the .exe, LICENSE.txt and
# README.txt (naming the version, and how PowerShell runs the .exe), as does an install, and no manual
# page; beside each, its checksum, which sha256sum -c checks. A build that links the C++ runtime's DLLs
# makes no zip, and says why in one line.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

# Wine's own set-up goes into a prefix of the check's, and its messages are not the program's.
export WINEPREFIX=$work/wine WINEDEBUG=-all
sed 's/$/\r/' "$work/table" >"$work/table.crlf"
# Only Windows' own DLLs, and ASLR and DEP, as the Windows cases read them from the PE header.
windows_only() {
    cmake -DEXE="$1" -DOBJDUMP=objdump -DIMPORTS=ON "-DFLAGS=DYNAMIC_BASE;NX_COMPAT;HIGH_ENTROPY_VA" \
        -P cmake/windows-files.cmake
}

windows_posix_command=$(doc_line BUILDING.md windows-posix '^cmake ')
windows_zip_command=$(doc_line BUILDING.md windows-zip '^for ')

step "the posix thread model, by BUILDING.md's command, with the default link and the static runtime"
for options in "" "-DVALUE_TABLE_STATIC=OFF -DVALUE_TABLE_STATIC_RUNTIME=ON"; do
    rm -rf build-windows
    # The options go on the configure line, the first of the command's.
    bash -euo pipefail -c "${windows_posix_command%% && *} $options && ${windows_posix_command#* && }"
    grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*x86_64-w64-mingw32-g++-posix$' build-windows/CMakeCache.txt
    windows_only build-windows/value-table.exe
    wine build-windows/value-table.exe >"$work/out"
    cmp "$work/table.crlf" "$work/out"
done

step "a main with a frame of 16 KiB builds with the default flags"
printf 'namespace { __attribute__((used)) int big_frame(int i) { volatile char b[16384] = {}; b[i] = 1; return b[0]; } }\n' \
    >"$work/big-frame.hpp"
printf '#!/bin/sh\nfor arg; do case $arg in */main.cpp) exec x86_64-w64-mingw32-g++ -include "%s" "$@" ;; esac; done\nexec x86_64-w64-mingw32-g++ "$@"\n' \
    "$work/big-frame.hpp" >"$work/g++-big-frame"
chmod +x "$work/g++-big-frame"
cmake -S . -B "$work/big-frame" --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake -DCMAKE_CXX_COMPILER="$work/g++-big-frame" \
    >"$work/big-frame.log"
cmake --build "$work/big-frame"
wine "$work/big-frame/value-table.exe" | cmp "$work/table.crlf" -

step "BUILDING.md's zip command, in two clones: the same zips, of what an install holds"
git clone -q "$VALUE_TABLE_CI_TREE" "$work/second/value-table"
bash -euo pipefail -c "$windows_zip_command"
(cd "$work/second/value-table" && bash -euo pipefail -c "$windows_zip_command")
for arch in x64 x86; do
    zip=value-table-$version-windows-$arch.zip
    folder=$(echo build-windows-*/"$zip")
    cmp "$folder" "$work/second/value-table/$folder"
    (cd "${folder%/*}" && in_c sha256sum -c "$zip.sha256")
    in_c unzip -p "$folder" "value-table-$version-windows-$arch/README.txt" >"$work/README.txt"
    grep -qF "value-table $version for Windows"$'\r' "$work/README.txt" || fail "$zip: README.txt names no version $version"
    grep -qxF '    .\value-table.exe'$'\r' "$work/README.txt" || fail "$zip: README.txt does not say .\value-table.exe"
    printf '%s\n' LICENSE.txt README.txt value-table.exe | sed "s|^|value-table-$version-windows-$arch/|" >"$work/wanted"
    in_c unzip -Z1 "$folder" | diff -u "$work/wanted" -
    cmake --install "${folder%/*}" --prefix "$work/installed-$arch" >/dev/null
    (cd "$work/installed-$arch" && find . -type f | sed 's|^\./||' | sort) | diff -u <(sed 's|.*/||' "$work/wanted") -
done

step "a build that links the C++ runtime's DLLs: no zip, and one line that says why"
cmake -S . -B "$work/dynamic" --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake -DVALUE_TABLE_STATIC=OFF >/dev/null
if cmake --build "$work/dynamic" --target zip >"$work/dynamic.log" 2>&1; then
    fail "the zip target packed a build that needs the C++ runtime's DLLs"
fi
[[ $(grep -c '^value-table: ' "$work/dynamic.log") == 1 ]] || fail "the zip target's refusal is not one line"
[[ -z $(find "$work/dynamic" -maxdepth 1 -name '*.zip*') ]] || fail "the zip target left a zip of a build that needs DLLs"
