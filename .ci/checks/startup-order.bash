#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# VALUE_TABLE_STARTUP_ORDER keeps its contract, and nothing of the builder reaches the order.
# OFF links plainly, without lld and with no order; ON stops configure where no static PIE links (the
# armhf toolchain); a cross emulator that is not installed is named as missing; and the same order and
# program come from another folder, from a sandbox that refuses ptrace (strace's, since a traced
# process cannot be traced again), and with QEMU_CPU set.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

step "OFF: the plain static link"
cmake -S . -B "$work/plain" -DVALUE_TABLE_STARTUP_ORDER=OFF | tee "$work/plain.log"
grep -q 'in no start-up order, which is optional (see BUILDING.md): VALUE_TABLE_STARTUP_ORDER is OFF$' "$work/plain.log"
cmake --build "$work/plain"
"$work/plain/value-table" | cmp - "$work/table"
if in_c readelf -p .comment "$work/plain/value-table" | grep -q LLD; then
    fail "$work/plain/value-table: linked by lld"
fi
if [[ -e $work/plain/startup.order ]]; then
    fail "$work/plain: a start-up order was recorded"
fi

step "ON where no static PIE links: configure stops and says why"
if cmake -S . -B "$work/armhf" --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake \
    -DVALUE_TABLE_STARTUP_ORDER=ON >"$work/armhf.log" 2>&1; then
    fail "VALUE_TABLE_STARTUP_ORDER=ON configured a program that cannot be in one"
fi
cat "$work/armhf.log"
[[ $(folded "$work/armhf.log") == *"VALUE_TABLE_STARTUP_ORDER is ON, but the toolchain cannot link a static PIE"* ]]

step "a cross emulator that is not installed is named as missing"
# qemu-aarch64 hidden, in a mount namespace of this command's own.
if ! root "hiding qemu-aarch64" unshare --mount --propagation private bash -euo pipefail -c \
    'mount --bind /dev/null "$(command -v qemu-aarch64)" && cmake -S . -B "$1" --toolchain cmake/toolchains/aarch64-linux-gnu.cmake' \
    hide "$work/no-qemu" >"$work/no-qemu.log" 2>&1; then
    cat "$work/no-qemu.log"
    fail "configuring with qemu-aarch64 hidden failed"
fi
cat "$work/no-qemu.log"
[[ $(folded "$work/no-qemu.log") == *"in no start-up order, which is optional (see BUILDING.md): qemu-aarch64 not found: install qemu-user"* ]]

step "the same program from another folder, in a sandbox without ptrace, and with QEMU_CPU set"
if git grep -nw ptrace -- '*.cpp' '*.hpp' '*.c' '*.cmake' '*CMakeLists.txt'; then
    fail "a source uses ptrace"
fi
if strace -f -qq -o /dev/null strace -qq -o /dev/null true 2>/dev/null; then
    fail "strace's sandbox lets a process use ptrace"
fi
cmake -S . -B build >/dev/null
cmake --build build >/dev/null
for builder in sandbox qemu-cpu; do
    another_clone "$work/$builder/value-table"
done
(cd "$work/sandbox/value-table" && strace -f -qq -o /dev/null bash -euo pipefail -c 'cmake -S . -B build && cmake --build build')
(cd "$work/qemu-cpu/value-table" && QEMU_CPU=max,vendor=GenuineIntel bash -euo pipefail -c 'cmake -S . -B build && cmake --build build')
# The order itself, not only the program: orders that differ in a CPU's set-up alone link the same.
for builder in sandbox qemu-cpu; do
    ordered "$work/$builder/value-table/build"
    cmp build/startup.order "$work/$builder/value-table/build/startup.order"
    cmp build/value-table "$work/$builder/value-table/build/value-table"
done
