#!/bin/bash
# duplicate_oracle_test.sh <file_tools_finders_test.exe>: makes a tree in which every set of duplicates
# shares its name (with decoys of the same name and size but other bytes), lets jdupes find the
# duplicate sets, and runs the finder's oracle case against jdupes' answer.
set -uo pipefail
source "$(dirname "$0")/../tools/common.sh"
exe="$1"
command -v jdupes >/dev/null || { echo "jdupes missing (tools/setup installs it)"; exit 1; }
work=$(mktemp -d /tmp/cx-dupes.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/make_duplicate_tree.py" "$work/tree" 3000 300 >/dev/null || exit 1
jdupes -r -q "$work/tree" >"$work/jdupes.txt" || exit 1
winpath() { echo "Z:${1//\//\\}"; }
CX_DUP_ORACLE_TREE=$(winpath "$work/tree") CX_DUP_ORACLE_ANSWER=$(winpath "$work/jdupes.txt") \
    "$ROOT/tools/run-in-wine" "$exe" -tc="*jdupes*"
