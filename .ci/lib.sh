# SPDX-License-Identifier: MIT
# What the driver, the provisioning and the checks share: the checks' names, the blocks of the docs
# that CI reads, how a check starts and says where it failed, what the program must write, and the
# inspections of a build that more than one check makes.

# The checks that a whole run takes, longest first, so that side by side they end about together;
# those that make a clean root run a clean-root check inside it.
checks=(testing trixie-unlike package windows arm64 reprotest i386-buildd workflows bookworm trixie toolchains package-variants
    i386 readme warnings cross-bytes ports packager-flags release install ci-docs)
# Only a clean root runs these, as root, since they install as a newcomer or a contributor would.
clean_root_checks=(newcomer unlike contributor)

# Tools answer in the caller's language; what these scripts read of them they read in the C locale.
in_c() { LC_ALL=C LANGUAGE= "$@"; }

step() { printf '\n== %s\n' "$*"; }

# Stops the script with a message; in a check's own lines, the message says where, and in a subshell
# the line of the check that ran it says so.
fail() {
    if [[ -n ${check:-} ]] && ((BASH_SUBSHELL == 0)); then
        echo "check $check failed at ${BASH_SOURCE[1]}:${BASH_LINENO[0]}: $*" >&2
        failed_at=yes
    else
        echo "$*" >&2
    fi
    exit 1
}

# A block of the docs that CI reads is marked by a line `<!-- ci: NAME -->` just before it: a fenced
# block, or else the lines up to the next blank one. A missing mark, or a block with nothing in it,
# stops the run with a line that names the file and the mark.
doc_block() {
    local file=$1 mark=$2 lines
    if ! grep -qxF "<!-- ci: $mark -->" "$file"; then
        fail "$file: no mark <!-- ci: $mark -->, which CI reads"
    fi
    lines=$(awk -v mark="<!-- ci: $mark -->" '
        found == 0 { if ($0 == mark) found = 1; next }
        found == 1 { if ($0 ~ /^```/) { fenced = 1; found = 2; next } found = 2 }
        fenced && /^```/ { exit }
        !fenced && /^$/ { exit }
        { print }' "$file")
    if [[ -z $lines ]]; then
        fail "$file: the block marked <!-- ci: $mark --> yields nothing"
    fi
    printf '%s\n' "$lines"
}

# The one line of a marked block that matches an extended regular expression. The block is read whole:
# its other lines must be install lines, which .ci/provision reads, so that none is left unread.
doc_line() {
    local block line
    block=$(doc_block "$1" "$2")
    line=$(grep -E "$3" <<<"$block") || fail "$1: the block marked <!-- ci: $2 --> has no line matching $3"
    [[ $line != *$'\n'* ]] || fail "$1: the block marked <!-- ci: $2 --> has more than one line matching $3, and CI runs one"
    if grep -vxF -- "$line" <<<"$block" | grep -Ev "$install_line"; then
        fail "$1: CI reads no such line of the block marked <!-- ci: $2 -->"
    fi
    printf '%s\n' "$line"
}
# The lines of a block that set up a machine: they install, or add an architecture and update.
install_line='^(apt-get (update|install --no-install-recommends [a-z0-9.:+-][a-z0-9.:+ -]*|build-dep [^ ].*)|dpkg --add-architecture [a-z0-9]+ && apt-get update)$'

# The packages that a marked block's apt-get install lines name.
doc_packages() {
    local packages
    packages=$(doc_block "$1" "$2" | sed -n 's/^apt-get install --no-install-recommends //p' | tr ' ' '\n' | sed '/^$/d')
    [[ -n $packages ]] || fail "$1: the block marked <!-- ci: $2 --> names no package to install"
    printf '%s\n' "$packages"
}

# The doc that holds a mark: each mark stands in one of them.
doc_of_mark() {
    local file
    for file in README.md BUILDING.md HACKING.md; do
        if grep -qxF "<!-- ci: $1 -->" "$file"; then
            echo "$file"
            return
        fi
    done
    fail "no doc has the mark <!-- ci: $1 -->, which a check's needs name"
}

# A marked block's apt lines, run as they stand, as root; they ask before they install, and a newcomer
# answers yes.
doc_apt_lines() {
    local line
    mapfile -t apt_lines < <(doc_block "$1" "$2" | grep -E '^apt-get ')
    ((${#apt_lines[@]})) || fail "$1: no apt-get line in the block marked <!-- ci: $2 -->"
    for line in "${apt_lines[@]}"; do
        echo "$line"
        env DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$line" < <(yes)
    done
}

# The commands that the docs give, run by the checks as they stand there.
read_commands() {
    quick_start=$(doc_line README.md quick-start '^cmake ')
    # Its last command runs the program, whose output alone is judged; the build's goes to a log.
    [[ $quick_start == *" && "* ]] || fail "README.md: the Quick start is no build followed by a run: $quick_start"
    quick_start_build=${quick_start% && *}
    quick_start_run=${quick_start##* && }
    test_command=$(doc_line README.md test-command '^cmake ')
    build_dep_command=$(doc_line BUILDING.md package-tools '^apt-get build-dep ')
    package_command=$(doc_line BUILDING.md package '^dpkg-buildpackage ')
    dist_command=$(doc_line BUILDING.md dist '^cmake ')
    source_package_commands=$(doc_block BUILDING.md source-package)
    cross_build_dep_command=$(doc_line BUILDING.md cross-package-deps '^apt-get build-dep ')
    cross_package_command=$(doc_line BUILDING.md cross-package '^dpkg-buildpackage ')
    dpkg_flags_command=$(doc_line BUILDING.md dpkg-flags-build '^cmake ')
    arm64_command=$(doc_line BUILDING.md arm64 '^cmake --workflow ')
    i386_command=$(doc_line BUILDING.md i386 '^cmake --workflow ')
    windows_workflows=$(doc_block BUILDING.md windows)
    if grep -Ev "$install_line|^cmake --workflow --preset [a-z0-9-]+$" <<<"$windows_workflows"; then
        fail "BUILDING.md: CI reads no such line of the block marked <!-- ci: windows -->"
    fi
    windows_workflows=$(grep '^cmake --workflow --preset ' <<<"$windows_workflows") ||
        fail "BUILDING.md: the block marked <!-- ci: windows --> gives no workflow"
    windows_posix_command=$(doc_line BUILDING.md windows-posix '^cmake ')
    windows_zip_command=$(doc_line BUILDING.md windows-zip '^for ')
    mips64el_command=$(doc_line BUILDING.md cross-packages '^cmake ')
    libcxx_command=$(doc_line BUILDING.md libcxx '^CXX=clang\+\+ ')
    # HACKING.md's list of what a contributor runs before sending a change, one command a row, read
    # whole: its heading, the line under it, and rows that each begin with a command, however padded.
    local table row
    table=$(doc_block HACKING.md contributor-checks)
    contributor_checks=()
    while IFS= read -r row; do
        [[ $row =~ ^\|\ *\`([^\`]+)\`\ *\| ]] || fail "HACKING.md: this row of the table marked <!-- ci: contributor-checks --> names no command: $row"
        contributor_checks+=("${BASH_REMATCH[1]}")
    done < <(sed 1,2d <<<"$table")
    [[ $(sed -n 2p <<<"$table") =~ ^\|[-:\ |]+\|$ ]] || fail "HACKING.md: the table marked <!-- ci: contributor-checks --> has no line under its heading"
    ((${#contributor_checks[@]})) || fail "HACKING.md: the table marked <!-- ci: contributor-checks --> names no command"
}

# What the program must write: the tree's one reference, tests/table.txt.
write_table() { cp "$(dirname "${BASH_SOURCE[0]}")/../tests/table.txt" "$1"; }

# Standard input must be the table; where it is not, the difference is shown. $1 says what wrote it.
is_table() {
    local got
    got=$(mktemp -p "$work")
    cat >"$got"
    if ! cmp -s "$work/table" "$got"; then
        echo "${1:-the output} is not the table ($(wc -l <"$got") lines, $(wc -c <"$got") bytes, not 10 and 140):" >&2
        diff -u --label 'the table' --label "${1:-the output}" "$work/table" "$got" >&2 || true
        return 1
    fi
}

# A skipped case is a case CI did not check, so it fails the run like a failed one.
all_ran() {
    if grep -q 'The following tests did not run' "$1"; then
        echo "$1: some cases did not run:" >&2
        sed -n '/The following tests did not run/,/^$/p' "$1" | sed 1d >&2
        return 1
    fi
    if ! grep -Eq '^100% tests passed, 0 tests failed out of [0-9]+$' "$1"; then
        echo "$1: not every test ran and passed" >&2
        return 1
    fi
}

# Commands that need root run as root, or through sudo.
as_root=()
if ((EUID != 0)); then
    as_root=(sudo)
fi
root() {
    if ((EUID != 0)) && ! command -v sudo >/dev/null; then
        fail "$1 needs root: run it as root, or where sudo is installed"
    fi
    shift
    "${as_root[@]}" "$@"
}

# Any command of a check that fails says, once, which check, where and what; the caller's lines follow.
# A subshell's failure (a command substitution, a pipeline's function, a job) is left to the line of
# the check that runs it: there a failure stops the check, and a subshell's may not.
on_error() {
    local status=$? statuses=("${PIPESTATUS[@]}") command=$BASH_COMMAND line i
    ((BASH_SUBSHELL == 0)) || return 0
    line=$(sed -n "${BASH_LINENO[0]}s/^ *//p" "${BASH_SOURCE[1]}")
    # A function that failed by its own return is named by the line that called it.
    [[ $command != return* ]] || command=$line
    # bash names a pipeline's last command, so the one that failed (pipefail's: the last that did) is
    # found by its place in the line as written.
    if ((${#statuses[@]} > 1)); then
        for ((i = ${#statuses[@]} - 1; i >= 0; i--)); do
            if ((statuses[i] != 0)); then
                command=$(pipeline_member "$line" "$i")
                status=${statuses[i]}
                break
            fi
        done
    fi
    printf 'check %s failed at %s:%s: %s\n    %s (status %d)\n' "$check" "${BASH_SOURCE[1]}" "${BASH_LINENO[0]}" \
        "$line" "$command" "$status" >&2
    for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
        printf '    from %s:%s\n' "${BASH_SOURCE[i + 1]}" "${BASH_LINENO[i]}" >&2
    done
    failed_at=yes
}
# The command at place $2 (from 0) of the pipeline $1: split at each | that no quote holds and that
# is no ||, the way the shell reads a line of these scripts.
pipeline_member() {
    awk -v want="$2" '{
        n = 0; quote = ""; member = ""
        for (i = 1; i <= length($0); i++) {
            c = substr($0, i, 1)
            if (quote != "") { if (c == quote) quote = ""; else if (c == "\\" && quote == "\"") { member = member c; i++; c = substr($0, i, 1) } }
            else if (c == "\"" || c == "\047") quote = c
            else if (c == "|" && substr($0, i + 1, 1) == "|") { member = member "||"; i++; continue }
            else if (c == "|" && substr($0, i - 1, 1) != "|") { if (n == want) break; n++; member = ""; continue }
            member = member c
        }
        gsub(/^ +| +$/, "", member); print member
    }' <<<"$1"
}
end_check() {
    local status=$?
    if ((status == 0)); then
        rm -rf "$work"
    else
        [[ -n ${failed_at:-} ]] || printf 'check %s failed (status %d)\n' "$check" "$status" >&2
        echo "check $check: its work folder is kept: $work" >&2
    fi
}
# The check's name, its work folder, its traps. Builds take the threads that the driver gives each check.
start_check() {
    check=$(basename "${BASH_SOURCE[2]}" .bash)
    # Not in /tmp, which a command that must leave nothing behind is given new.
    work=$(mktemp -d "${VALUE_TABLE_CI_WORK:-/var/tmp}/value-table-ci-$check.XXXXXX")
    chmod 755 "$work"
    set -E
    trap on_error ERR
    trap end_check EXIT
    write_table "$work/table"
    threads=${VALUE_TABLE_CI_THREADS:-$(nproc)}
    export CMAKE_BUILD_PARALLEL_LEVEL=$threads CTEST_PARALLEL_LEVEL=$threads
    export DEB_BUILD_OPTIONS="parallel=$threads${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
    # Every build here writes the compile lines it ran, in the one form that each generator writes.
    export CMAKE_EXPORT_COMPILE_COMMANDS=ON
}

# A check's start: its work folder, kept where it fails; a fresh clone of the committed HEAD in
# $clone, where it then runs; the table in $work/table; the docs' commands.
begin_check() {
    start_check
    top=$(git rev-parse --show-toplevel)
    clone=$work/value-table
    git clone -q "$top" "$clone"
    cd "$clone"
    read_commands
    version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
    arch=$(dpkg --print-architecture)
}

# The Debian package's version, with its revision, which names its files.
debian_version() { dpkg-parsechangelog -l "$clone/debian/changelog" -SVersion; }

# lintian's verdict on the packages that the .changes $1 lists, infos shown: no error or warning, and
# no override that it does not use. The one tag that only a real upload settles: a first upload closes
# the bug that announced it (an ITP), and none is filed yet, so while the .changes closes nothing,
# lintian's warning that it closes nothing is let pass, and said so.
# Debian 12's lintian knows Debian policy only up to 4.6.2, and calls the current one newer.
lintian_clean() {
    local let_pass=() log
    if [[ -z $(in_c sed -n 's/^Closes: *//p' "$1") ]]; then
        echo "lintian: initial-upload-closes-no-bugs let pass: no ITP bug is filed for the first upload yet"
        let_pass+=(initial-upload-closes-no-bugs)
    fi
    if [[ $(. /etc/os-release && echo "${VERSION_ID:-}") == 12 ]]; then
        echo "lintian: newer-standards-version let pass: Debian 12's lintian knows policy only up to 4.6.2"
        let_pass+=(newer-standards-version)
    fi
    log=$(mktemp -p "$work" lintian.XXXXXX)
    lintian -I --fail-on error,warning ${let_pass[*]:+--suppress-tags "$(IFS=,; echo "${let_pass[*]}")"} "$1" | tee "$log"
    if grep 'unused-override' "$log"; then
        fail "lintian: the package carries an override that lintian does not use"
    fi
}

# Another fresh clone of the committed HEAD, at $1.
another_clone() { git clone -q "$top" "$1"; }

# What an ordinary user builds the package as: value-table-rebuild, which .ci/provision adds, in a
# folder of its own, $work/builder/$1/value-table, a clone that user owns.
builder_clone() {
    mkdir -p "$work/builder"
    git clone -q "$top" "$work/builder/$1/value-table"
    root "building as another user" chown -R value-table-rebuild: "$work/builder/$1"
}
as_builder() {
    root "building as another user" runuser -u value-table-rebuild -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        HOME="$work/builder" CMAKE_EXPORT_COMPILE_COMMANDS=ON DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS" "$@"
}

# A package's program links the C and C++ libraries shared, as Debian's C++ programs do, Depends on
# libc6 and libstdc++6, and says nothing of embedded code: no Built-Using or Static-Built-Using.
links_shared() {
    local deb=$1 program=$2 library field
    in_c readelf -dW "$program" >"$work/dynamic"
    for library in libstdc++.so.6 libc.so.6; do
        grep -q "NEEDED.*\[$library\]" "$work/dynamic" || fail "$program does not need $library"
    done
    for library in libc6 libstdc++6; do
        dpkg-deb -f "$deb" Depends | grep -q "$library (>= " || fail "$deb does not depend on $library"
    done
    for field in Built-Using Static-Built-Using; do
        [[ -z $(dpkg-deb -f "$deb" "$field") ]] || fail "$deb has a $field field"
    done
    echo "$program needs: $(sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' "$work/dynamic" | paste -sd ' ')"
}

# main.cpp's compile line, as the build ran it, and the object it wrote.
compile_line() {
    jq -er '.[] | select(.command | test(" -o [^ ]*value-table-main\\.dir/")) | .command' "$1/compile_commands.json"
}
object() { compile_line "$1" | sed 's|.* -o \([^ ]*\) .*|'"$1"'/\1|'; }

# Whether a compile line has each of the flags that follow `with` and none of those after `without`.
flags_on() {
    local line=" $1 " want=yes flag
    shift
    for flag in "$@"; do
        case $flag in
        with) want=yes ;;
        without) want=no ;;
        *)
            if [[ $want == yes && $line != *" $flag "* ]]; then
                echo "compiled without $flag: $line" >&2
                return 1
            elif [[ $want == no && $line == *" $flag "* ]]; then
                echo "compiled with $flag: $line" >&2
                return 1
            fi
            ;;
        esac
    done
}

# What the hardening promises, as far as a build shows it: each flag on the program's compile line,
# and the CET or BTI/PAC property on its object. Whether the program is marked too is up to glibc's
# start files (x86-64's carry no CET property on Debian 12 or 13; arm64's carry BTI and PAC on 13
# alone), so the binary's notes are printed, not judged.
project_flags=(-fstack-protector-strong -fstack-clash-protection "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
hardened() {
    local tree=$1 feature=$2
    flags_on "$(compile_line "$tree")" with "${project_flags[@]}" "${@:3}"
    if ! in_c readelf -nW "$(object "$tree")" | grep -q "feature: $feature\$"; then
        echo "$tree: main.cpp's object is not marked $feature" >&2
        return 1
    fi
    echo "$tree/value-table: $(in_c readelf -nW "$tree/value-table" | grep -o 'feature: .*' || echo 'no feature property')"
}

# Immediate binding, and every GOT inside the part that turns read-only before main: the slots that
# glibc's ifunc choices fill must not stay writable for the whole run.
full_relro() {
    if ! in_c readelf -dW "$1" | grep -q 'BIND_NOW'; then
        echo "$1: no BIND_NOW" >&2
        return 1
    fi
    local start size name address bytes gots=0
    read -r start size < <(in_c readelf -lW "$1" | awk '$1 == "GNU_RELRO" { print $3, $6 }')
    if [[ -z ${start:-} ]]; then
        echo "$1: no GNU_RELRO segment" >&2
        return 1
    fi
    while read -r name address bytes; do
        gots=$((gots + 1))
        if ((0x$address < start || 0x$address + 0x$bytes > start + size)); then
            echo "$1: $name lies outside GNU_RELRO" >&2
            return 1
        fi
    done < <(in_c readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] *\(\.got[.a-z]*\) *[A-Z_]* *\([0-9a-f]*\) *[0-9a-f]* *\([0-9a-f]*\).*/\1 \2 \3/p')
    if ((gots == 0)); then
        echo "$1: no GOT section found" >&2
        return 1
    fi
}

# A static PIE: an executable of ELF type DYN that asks for no dynamic loader.
static_pie() {
    in_c readelf -hlW "$1" >"$work/elf"
    if ! grep -q 'Type: *DYN' "$work/elf"; then
        echo "$1: not a PIE" >&2
        return 1
    fi
    if grep -q 'INTERP' "$work/elf"; then
        echo "$1: asks for a dynamic loader" >&2
        return 1
    fi
}

# Runs a command where /tmp is a new, empty file system of its own, as root, with TMPDIR an empty
# folder of the check's, and fails if either holds anything afterwards: checks that run side by side
# write to the machine's /tmp, and only a /tmp of its own shows what one command left.
leaves_nothing() {
    local scratch
    scratch=$(mktemp -d -p "$work" scratch.XXXXXX)
    root "giving a command a /tmp of its own" unshare --mount --propagation private bash -euo pipefail -c '
        mount -t tmpfs -o mode=1777 tmpfs /tmp
        TMPDIR=$1 bash -euo pipefail -c "$2"
        left=$(ls -A /tmp; ls -A "$1")
        if [[ -n $left ]]; then
            echo "$2 left behind, in /tmp and \$TMPDIR: $left" >&2
            exit 1
        fi' leaves-nothing "$scratch" "$1"
}

# HACKING.md's commands before you send a change, side by side, each run by the function $1 with its
# log; each must pass, and each workflow must run every case. Those named after $1 are left out.
contributor_commands() {
    local runner=$1 command i logs=() pids=() run=()
    for command in "${contributor_checks[@]}"; do
        [[ " ${*:2} " != *" $command "* ]] || continue
        run+=("$command")
        logs+=("$work/$(tr -c 'a-z0-9-' _ <<<"$command").log")
        "$runner" "$command" >"${logs[-1]}" 2>&1 &
        pids+=($!)
    done
    for i in "${!run[@]}"; do
        if ! wait "${pids[i]}"; then
            tail -n 60 "${logs[i]}" >&2
            fail "${run[i]}, as HACKING.md lists it, failed; its log: ${logs[i]}"
        fi
        if [[ ${run[i]} == "cmake --workflow "* ]]; then
            all_ran "${logs[i]}"
        fi
        echo "passed: ${run[i]} ($(grep -Eh '^100% tests passed' "${logs[i]}" || echo 'no cases'))"
    done
}

# Clean Debian roots, made by mmdebstrap as root, each entered in a mount namespace of its own, so that
# nothing changes the machine outside it. make_root SUITE DIR [MMDEBSTRAP-OPTION...] makes one (minbase,
# unless an option says another variant) with a clone of the tree in /src/value-table; in_root DIR
# COMMAND... runs a command there as root.
make_root() {
    root "making a Debian $1 root" unshare --mount --propagation private \
        mmdebstrap --quiet --variant=minbase "${@:3}" "$1" "$2"
    root "making a Debian $1 root" mkdir -p "$2/src"
    root "making a Debian $1 root" git clone -q "$top" "$2/src/value-table"
    # apt finds the mirror, and sudo this machine's name, as they do outside.
    root "making a Debian $1 root" cp /etc/resolv.conf /etc/hosts "$2/etc/"
}
in_root() {
    with_root_mounted "$1" chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI=true \
        VALUE_TABLE_CI_JOBS=1 VALUE_TABLE_CI_THREADS="$threads" "${@:2}"
}
# with_root_mounted DIR COMMAND...: the command, as root, where DIR has /proc, /dev and a /tmp of its
# own. DIR is made a mount point of its own, so that a mount namespace made inside it can be private.
with_root_mounted() {
    root "entering a clean root" unshare --mount --propagation private bash -euo pipefail -c '
        mount --bind "$1" "$1"
        mount -t proc proc "$1/proc"
        mount --rbind /dev "$1/dev"
        mount -t tmpfs tmpfs "$1/tmp"
        exec "${@:2}"' run "$@"
}
# A clean root, made by the check that calls it, whose clean-root checks the driver runs there.
in_new_root() {
    local suite=$1 folder=$work/$1
    shift
    make_root "$suite" "$folder" "${root_options[@]}"
    in_root "$folder" env VALUE_TABLE_CI_ROOT="$suite" bash /src/value-table/.ci/run "$@"
}

# The start of a check that only a clean root runs: it installs as a newcomer or a contributor would,
# as root, on a machine that has nothing yet, git included, so it reads the tree that the root was
# given, itself a fresh clone of the committed HEAD, and copies it for its user.
begin_clean_root_check() {
    [[ -n ${VALUE_TABLE_CI_ROOT:-} ]] || fail "this check runs only in a clean root, which the checks that make one give it"
    ((EUID == 0)) || fail "this check runs as root, in a clean root"
    start_check
    top=$(cd "$(dirname "${BASH_SOURCE[1]}")/../.." && pwd)
    cd "$top"
    read_commands
}
