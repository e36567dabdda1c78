#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source package, made once by BUILDING.md's commands, for the checks that build and install it.
# In a fresh clone: the release's tarball as the .orig, HEAD's tree with its debian/ (the upstream
# changes since the release carried as a patch), a 3.0 (quilt) .dsc in the fixtures' folder (the
# release check proves what it holds).
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
begin_check

bash -euo pipefail -c "$(doc_block BUILDING.md source-package)"
rm -rf "$VALUE_TABLE_CI_SHARED/source"
mkdir -p "$VALUE_TABLE_CI_SHARED/source"
cp "$work"/value-table_* "$VALUE_TABLE_CI_SHARED/source/"
ls "$VALUE_TABLE_CI_SHARED/source"
