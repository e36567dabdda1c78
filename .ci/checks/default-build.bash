#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's Quick start builds the table in its start-up order, small, hardened, on every CPU alike.
# In a fresh clone, the Quick start's command writes the table; its program is linked by lld in a
# recorded order, peaks at no more than 900 KB, is fully RELRO, has each hardening flag on its compile
# line and the CET property on its object; and the order, recorded again on a virtual CPU of each
# vendor that glibc tells apart, links the same program every time.
# needs: packages
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

bash -euo pipefail -c "$quick_start" | tail -n 10 | cmp - "$work/table"
build/value-table | cmp - "$work/table"
ordered build
# Peak RSS is a count of pages, not a time: without the order the same start maps over 1.1 MB.
least=
for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M -o "$work/rss" build/value-table >/dev/null
    kib=$(tail -n 1 "$work/rss")
    if [[ -z $least ]] || ((kib < least)); then least=$kib; fi
done
echo "build/value-table: peak RSS $least KB"
((least <= 900))
full_relro build/value-table
hardened build "IBT, SHSTK" -fcf-protection=full

step "the order recorded on every CPU vendor links the same program"
same_on_every_vendor "$PWD/build" qemu-x86_64
build/value-table | cmp - "$work/table"
