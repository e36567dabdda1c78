# SPDX-License-Identifier: MIT
# What the checks share: how a check starts and says where it failed, the blocks of the docs that CI
# reads, what the program must write, and the clean roots that some checks run in.

# Tools answer in the caller's language; what these scripts read of them they read in the C locale.
in_c() { LC_ALL=C LANGUAGE= "$@"; }
step() { printf '\n== %s\n' "$*"; }
fail() { echo "check ${check:-?} failed at ${BASH_SOURCE[1]}:${BASH_LINENO[0]}: $*" >&2; exit 1; }

# A block of the docs that CI reads is marked by a line `<!-- ci: NAME -->` just before it: a fenced
# block, or else the lines up to the next blank one. A missing mark, or an empty block, stops CI.
doc_block() {
    local lines
    grep -qxF "<!-- ci: $2 -->" "$1" || fail "$1: no mark <!-- ci: $2 -->, which CI reads"
    lines=$(awk -v mark="<!-- ci: $2 -->" '
        found == 0 { if ($0 == mark) found = 1; next }
        found == 1 { if ($0 ~ /^```/) { fenced = 1; found = 2; next } found = 2 }
        fenced && /^```/ { exit }
        !fenced && /^$/ { exit }
        { print }' "$1")
    [[ -n $lines ]] || fail "$1: the block marked <!-- ci: $2 --> yields nothing"
    printf '%s\n' "$lines"
}
# The lines of a block that set up a machine, which CI runs as written in a clean root.
install_line='^(apt-get (update|install --no-install-recommends [a-z0-9.:+-][a-z0-9.:+ -]*|build-dep [^ ].*)|dpkg --add-architecture [a-z0-9]+ && apt-get update)$'
# The one line of a marked block that matches $3; the block is read whole, so its other lines must be
# install lines.
doc_line() {
    local block line
    block=$(doc_block "$1" "$2")
    line=$(grep -E "$3" <<<"$block") || fail "$1: the block marked <!-- ci: $2 --> has no line matching $3"
    [[ $line != *$'\n'* ]] || fail "$1: the block marked <!-- ci: $2 --> has more than one line matching $3"
    if grep -vxF -- "$line" <<<"$block" | grep -Ev "$install_line"; then
        fail "$1: CI reads no such line of the block marked <!-- ci: $2 -->"
    fi
    printf '%s\n' "$line"
}
# The packages that a marked block's apt-get install lines name.
doc_packages() {
    doc_block "$1" "$2" | sed -n 's/^apt-get install --no-install-recommends //p' | tr ' ' '\n' | sed '/^$/d' | grep . ||
        fail "$1: the block marked <!-- ci: $2 --> names no package to install"
}
# A marked block's install lines, run as written, as root; they ask before they install, and a newcomer
# answers yes.
doc_apt_lines() {
    local line
    while read -r line; do
        echo "# $line"
        env DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$line" < <(yes)
    done < <(doc_block "$1" "$2" | grep -E "$install_line")
}
# The docs' commands that several checks run.
quick_start() { doc_line README.md quick-start '^cmake '; }
test_command() { doc_line README.md test-command '^cmake '; }
package_command() { doc_line BUILDING.md package '^dpkg-buildpackage '; }

# Standard input must be the table, tests/table.txt; where it is not, the difference is shown.
is_table() {
    local got
    got=$(mktemp -p "$work")
    cat >"$got"
    cmp -s "$work/table" "$got" && return
    echo "${1:-the output} is not the table ($(wc -l <"$got") lines, $(wc -c <"$got") bytes):" >&2
    diff -u --label 'the table' --label "${1:-the output}" "$work/table" "$got" >&2
}
# A skipped case is a case CI did not check, so it fails the check like a failed one.
all_ran() {
    ! grep -A20 'The following tests did not run' "$1" || fail "$1: not every case ran"
    grep -Eq '^100% tests passed, 0 tests failed out of [0-9]+$' "$1" || fail "$1: not every case ran and passed"
}

# Runs a command where /tmp is a new, empty file system of its own, with TMPDIR an empty folder, and
# fails if either holds anything afterwards: only a /tmp of its own shows what one command left.
leaves_nothing() {
    local scratch
    scratch=$(mktemp -d -p "$work" scratch.XXXXXX)
    unshare --mount --propagation private bash -euo pipefail -c '
        mount -t tmpfs -o mode=1777 tmpfs /tmp
        TMPDIR=$1 bash -euo pipefail -c "$2"
        left=$(ls -A /tmp; ls -A "$1")
        [[ -z $left ]] || { echo "$2 left behind, in /tmp and \$TMPDIR: $left" >&2; exit 1; }' leaves-nothing "$scratch" "$1"
}

# lintian's verdict, pedantic, on what the .changes $1 lists: no tag and no override it does not use, but
# the tags that BUILDING.md says why CI lets pass, for this system's lintian, which stops at one it lacks.
lintian_options=(-I --pedantic --fail-on error,warning,info,pedantic)
lintian_let_pass() {
    local tags=initial-upload-closes-no-bugs,debian-watch-file-is-missing,no-homepage-field newer
    newer=redundant-priority-optional-field,redundant-rules-requires-root-no-field,package-uses-old-debhelper-compat-version
    case $1 in bookworm | trixie) echo "$tags,newer-standards-version" ;; *) echo "$tags,$newer,upstream-metadata-file-is-missing" ;; esac
}
lintian_clean() {
    lintian "${lintian_options[@]}" --suppress-tags "$(lintian_let_pass "$(. /etc/os-release && echo "$VERSION_CODENAME")")" "$1" |
        tee "$work/lintian.log"
    ! grep 'unused-override' "$work/lintian.log" || fail "lintian: the package carries an override that lintian does not use"
}

# A command that fails names the check, the file, the line and itself; ctest shows the check's log.
on_error() {
    local status=$?
    echo "check $check failed at ${BASH_SOURCE[1]}:${BASH_LINENO[0]}: $BASH_COMMAND (status $status)" >&2
}
# A check's start: its name, its work folder (made anew, removed if it passes, kept if not), the table
# in $work/table, and a fresh clone of the committed HEAD in $clone, where it then runs. ctest gives
# the tree, the fixtures' folder and the processors that the check takes.
begin_check() {
    script=$(basename "${BASH_SOURCE[1]}" .bash)
    check=${VALUE_TABLE_CI_NAME:-$script}
    work=$VALUE_TABLE_CI_WORK/$check
    rm -rf "$work" && mkdir -p "$work"
    set -E
    trap on_error ERR
    trap 'status=$? && ((status != 0)) || rm -rf "$work"' EXIT
    cp "$VALUE_TABLE_CI_TREE/tests/table.txt" "$work/table"
    threads=${VALUE_TABLE_CI_THREADS:-$(nproc)}
    export CMAKE_BUILD_PARALLEL_LEVEL=$threads CTEST_PARALLEL_LEVEL=$threads DEB_BUILD_OPTIONS="parallel=$threads"
    # Every build here writes the compile lines it ran, in the one form that each generator writes.
    export CMAKE_EXPORT_COMPILE_COMMANDS=ON
    clone=$work/value-table
    if [[ -n ${VALUE_TABLE_CI_IN_ROOT:-} ]]; then
        clone=$VALUE_TABLE_CI_TREE # a clean root has no git yet
    else
        git clone -q "$VALUE_TABLE_CI_TREE" "$clone"
    fi
    cd "$clone"
    version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
}

# A check that installs as a newcomer would runs in a clean root of $VALUE_TABLE_CI_SUITE, which the
# fixture root-SUITE made: unpacked into its work folder with the clone in /src/value-table, the check
# runs again there, as root, with /proc, /dev and a /tmp of its own, and its status is this one's.
in_clean_root() {
    [[ -z ${VALUE_TABLE_CI_IN_ROOT:-} ]] || return 0
    mkdir "$work/root"
    tar -xf "$VALUE_TABLE_CI_SHARED/roots/$VALUE_TABLE_CI_SUITE.tar" -C "$work/root"
    mkdir "$work/root/src"
    cp -a "$clone" "$work/root/src/"
    cp /etc/resolv.conf /etc/hosts "$work/root/etc/"
    mapfile -t settings < <(env | grep '^VALUE_TABLE_CI_')
    unshare --mount --propagation private bash -euo pipefail -c '
        mount --bind "$1" "$1" && mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" && mount -t tmpfs tmpfs "$1/tmp"
        exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "${@:3}" VALUE_TABLE_CI_IN_ROOT=yes \
            VALUE_TABLE_CI_WORK=/var/tmp/ci VALUE_TABLE_CI_TREE=/src/value-table bash -euo pipefail "/src/value-table/.ci/checks/$2.bash"' \
        in-root "$work/root" "$script" "${settings[@]}" VALUE_TABLE_CI_NAME="$check" VALUE_TABLE_CI_THREADS="$threads"
    exit 0
}

# HACKING.md's commands before you send a change, side by side, each run by the function $1 with its
# log; each must pass, and each workflow must run every case. The table is read whole: its heading,
# the line under it, and rows that each begin with a command, however padded.
contributor_commands() {
    local table row i commands=() pids=()
    table=$(doc_block HACKING.md contributor-checks)
    [[ $(sed -n 2p <<<"$table") =~ ^\|[-:\ |]+\|$ ]] || fail "HACKING.md: the table marked <!-- ci: contributor-checks --> has no line under its heading"
    while IFS= read -r row; do
        [[ $row =~ ^\|\ *\`([^\`]+)\`\ *\| ]] || fail "HACKING.md: this row of the table marked <!-- ci: contributor-checks --> names no command: $row"
        commands+=("${BASH_REMATCH[1]}")
        "$1" "${BASH_REMATCH[1]}" >"$work/contributor-$((${#commands[@]})).log" 2>&1 &
        pids+=($!)
    done < <(sed 1,2d <<<"$table")
    for i in "${!commands[@]}"; do
        wait "${pids[i]}" || { tail -n 60 "$work/contributor-$((i + 1)).log"; fail "${commands[i]}, as HACKING.md lists it, failed"; }
        [[ ${commands[i]} != "cmake --workflow "* ]] || all_ran "$work/contributor-$((i + 1)).log"
        echo "passed: ${commands[i]}"
    done
}

# main.cpp's compile line, as the build in $1 ran it; whether a line has each flag after `with` and
# none after `without`.
compile_line() { jq -er '.[] | select(.command | test(" -o [^ ]*value-table-main\\.dir/")) | .command' "$1/compile_commands.json"; }
flags_on() {
    local line=" $1 " want=with has flag
    for flag in "${@:2}"; do
        [[ $flag != with && $flag != without ]] || { want=$flag && continue; }
        has=without && [[ $line != *" $flag "* ]] || has=with
        [[ $has == "$want" ]] || fail "compiled $has $flag: $line"
    done
}
