#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A compiler's own _FORTIFY_SOURCE breaks nothing, and a new warning stops the dev build but no user's.
# Ubuntu's GCC defines _FORTIFY_SOURCE=2 itself, and the dev build with such a compiler must build and
# pass every case. A warning that a newer compiler may give, put into main.cpp by a compiler wrapper:
# the README's test build shows it, goes on and passes; the dev build stops on it.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

step "the dev build with a compiler that defines _FORTIFY_SOURCE"
printf '#!/bin/sh\nexec g++ -D_FORTIFY_SOURCE=2 "$@"\n' >"$work/g++-fortify"
chmod +x "$work/g++-fortify"
cmake --preset dev -B "$work/fortify" -DCMAKE_CXX_COMPILER="$work/g++-fortify" >/dev/null
cmake --build "$work/fortify"
ctest --test-dir "$work/fortify" --output-on-failure --no-tests=error 2>&1 | tee "$work/fortify.log"
all_ran "$work/fortify.log"

step "a warning: the README's test build shows it and passes, the dev build stops on it"
printf '#warning "value-table-ci: a new warning"\n' >"$work/warning.hpp"
printf '#!/bin/sh\nfor arg; do case $arg in */main.cpp) exec g++ -include "%s" "$@" ;; esac; done\nexec g++ "$@"\n' \
    "$work/warning.hpp" >"$work/g++-warning"
chmod +x "$work/g++-warning"
cmake --preset test -B "$work/warned" -DCMAKE_CXX_COMPILER="$work/g++-warning" >/dev/null
cmake --build "$work/warned" 2>&1 | tee "$work/warned.log"
grep -q 'warning: #warning "value-table-ci: a new warning"' "$work/warned.log"
ctest --test-dir "$work/warned" --output-on-failure --no-tests=error 2>&1 | tee "$work/warned-test.log"
all_ran "$work/warned-test.log"
cmake --preset dev -B "$work/warned-dev" -DCMAKE_CXX_COMPILER="$work/g++-warning" >/dev/null
if cmake --build "$work/warned-dev" >"$work/warned-dev.log" 2>&1; then
    fail "the dev build went on past a warning"
fi
grep -q 'error: #warning "value-table-ci: a new warning"' "$work/warned-dev.log"
