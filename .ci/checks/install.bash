#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An install holds the program and its manual page, whose date follows CHANGELOG.md.
# The default build installed into a scratch prefix gives exactly bin/value-table, which writes the
# table, and share/man/man1/value-table.1; an edit to CHANGELOG.md's release date reaches the manual
# page on the next build.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

cmake -S . -B build >/dev/null
cmake --build build >/dev/null
cmake --install build --prefix "$work/prefix"
(cd "$work/prefix" && find . -type f | sort) >"$work/installed"
printf '%s\n' ./bin/value-table ./share/man/man1/value-table.1 | diff -u - "$work/installed"
"$work/prefix/bin/value-table" | is_table "the installed program"

step "an edit to CHANGELOG.md reaches the manual page on the next build"
sed -i "s/^## \[$version\] - [0-9-]*\$/## [$version] - 2000-01-02/" CHANGELOG.md
cmake --build build >/dev/null
grep -q '^\.TH VALUE-TABLE 1 2000-01-02 ' build/value-table.1
