#!/bin/bash
# Duplicate search benchmark: name, size and content over a generated tree of 100,000 files with
# 10,000 duplicate sets, our search under Wine (timed inside the program) against `jdupes -r`
# (native) on the same tree; both must find the same number of duplicate files. Beside it, `bare=`: a bare
# Win32 program under Wine doing the least of the same search (the walk, then reading every file whose name and
# size another shares), the floor of any Windows program on this platform.
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"
timer="$BUILD/x86_64/bench/dupes_timer.exe"
work=$(mktemp -d "$BUILD/bench-dupes.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$ROOT/file_tools/make_duplicate_tree.py" "$work/tree" 100000 10000 70000 >/dev/null
win() { echo "Z:${1//\//\\}"; }

ours_run() {
    local out
    out=$(wine "$timer" "$(win "$work/tree")" | tr -d '\r')
    ours_files=$(sed -n 's/.* files=//p' <<<"$out")
    sed -n 's/^seconds=//p' <<<"$out"
}
bare_run() {
    wine "$timer" "$(win "$work/tree")" floor | tr -d '\r' | sed -n 's/^seconds=//p'
}
reference_run() {
    local start end
    start=$(date +%s.%N)
    jdupes -r -q "$work/tree" >"$work/jdupes.txt"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
# A first run of each is not counted (Wine's start-up, cold caches); then medians of three.
ours_files=0
ours_run >/dev/null
reference_run >/dev/null
reference_files=$(grep -c . "$work/jdupes.txt")
if [[ "$ours_files" != "$reference_files" ]]; then
    echo "dupes_bench: we found $ours_files duplicate files, jdupes $reference_files"
    exit 1
fi
ours_times=()
reference_times=()
bare_times=()
for run in 1 2 3; do
    ours_times+=("$(ours_run)")
    reference_times+=("$(reference_run)")
    bare_times+=("$(bare_run)")
done
echo "runs: ours ${ours_times[*]}; reference ${reference_times[*]}; bare ${bare_times[*]}"
ours=$(printf '%s\n' "${ours_times[@]}" | sort -g | sed -n 2p)
reference=$(printf '%s\n' "${reference_times[@]}" | sort -g | sed -n 2p)
bare=$(printf '%s\n' "${bare_times[@]}" | sort -g | sed -n 2p)
awk -v o="$ours" -v r="$reference" -v b="$bare" -v n="$ours_files" \
    'BEGIN { printf "BENCH dupes ratio=%.3f ours=%.4fs reference=%.4fs bare=%.4fs ratio_bare=%.3f files=100000 duplicates=%d\n", o / r, o, r, b, o / b, n }'
