#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A user unlike ours (French, Ninja, umask 077, an odd folder name) gets the same table, cases and bytes.
# In a clean root: the README's apt lines; root makes the French locale the usual way and installs
# Ninja and what BUILDING.md's package needs. That user runs with French messages (localedef's help
# must really be French), CMAKE_GENERATOR=Ninja and umask 077, in `Mes projets/dépôt à jour $1`: the
# README's two commands give the table and every case, with Ninja; the package and the release
# tarball made in French are the bytes that the C locale gives (built without the suite, which the
# test command has run, and which nocheck leaves out).
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check
in_clean_root
quick_start=$(quick_start)
test_command=$(test_command)
package_command=$(package_command)
build_dep_command=$(doc_line BUILDING.md package-tools '^apt-get build-dep ')
dist_command=$(doc_line BUILDING.md dist '^cmake ')

step "the README's apt lines, the French locale, Ninja and the package's tools"
doc_apt_lines README.md quick-start-packages
sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
locale-gen
doc_packages BUILDING.md package-tools >"$work/packages"
mapfile -t packages <"$work/packages"
packages+=(ninja-build)
env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
env DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$build_dep_command" < <(yes)
useradd --create-home aurelie
# A $ too, which a build may quote once too often or too few times.
folder='/home/aurelie/Mes projets/dépôt à jour $1'
source_date=$(git log -1 --format=%ct)
# As that user, in French unless LC_ALL says otherwise: the command $1 in the folder.
as_aurelie() {
    runuser -u aurelie -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/aurelie LANG=fr_FR.UTF-8 \
        LANGUAGE=fr CMAKE_GENERATOR=Ninja SOURCE_DATE_EPOCH="$source_date" DEB_BUILD_OPTIONS="nocheck parallel=$threads" \
        CMAKE_BUILD_PARALLEL_LEVEL="$threads" CTEST_PARALLEL_LEVEL="$threads" "${@:2}" \
        bash -euo pipefail -c 'umask 077 && cd "$0" && eval "$1"' "$folder" "$1"
}
# The tree, copied by that user into the folder.
runuser -u aurelie -- bash -euo pipefail -c 'umask 077 && mkdir -p "$1" && cp -r . "$1"' copy "$folder"
# Only a machine that really speaks French proves anything: localedef's help must be translated.
as_aurelie 'localedef --help' >"$work/help.fr"
as_aurelie 'localedef --help' LC_ALL=C LANGUAGE= >"$work/help.c"
if cmp -s "$work/help.fr" "$work/help.c"; then
    fail "localedef's help is not in French for that user"
fi

step "the README's two commands, as that user"
as_aurelie "${quick_start% && *}" | tee "$work/quick-start.log"
as_aurelie "${quick_start##* && }" | is_table "the Quick start"
as_aurelie "$test_command" 2>&1 | tee "$work/test.log"
all_ran "$work/test.log"
for tree in build out/test; do
    grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$folder/$tree/CMakeCache.txt"
done

# The package lands beside the folder, the tarball in its build folder.
step "that user's package and release tarball are the bytes the C locale gives"
as_aurelie "rm -rf build && $package_command && $dist_command" 2>&1 | tee "$work/fr.log"
mkdir "$work/fr"
cp "$folder"/../*.deb "$folder"/build/*.tar.gz "$work/fr/"
as_aurelie "rm -rf build ../*.deb && $package_command && $dist_command" LC_ALL=C LANGUAGE=
if grep -q 'tests passed' "$work/fr.log"; then
    fail "nocheck: the package's build ran the suite"
fi
for built in "$work"/fr/*; do
    if [[ $built == *.deb ]]; then
        cmp "$built" "$folder/../${built##*/}"
    else
        cmp "$built" "$folder/build/${built##*/}"
    fi
done
