#!/bin/bash
# Split-and-join benchmark: a 1 GiB file split into 100 MB pieces and joined again, by our runs
# under Wine (timed inside the program) against `split -b` and `cat` (native).
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"
timer="$BUILD/x86_64/bench/split_join_timer.exe"
work=$(mktemp -d "$BUILD/bench-split.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ref"
head -c $((1 << 30)) /dev/urandom >"$work/data.bin"
sync -f "$work/data.bin"  # no writeback of the source during the first run
win() { echo "Z:${1//\//\\}"; }

ours_run() {
    rm -rf "$work/pieces" "$work/joined"
    mkdir -p "$work/pieces" "$work/joined"
    sync -f "$work/data.bin"  # every run starts with no dirty data of an earlier one
    wine "$timer" "$(win "$work/data.bin")" "$(win "$work/pieces")" "$(win "$work/joined")" |
        tr -d '\r' >"$work/ours.out"
    sed -n 's/^split=/ours: split=/p' "$work/ours.out" >>"$work/phases"
    sed -n 's/^seconds=//p' "$work/ours.out"
    cmp -s "$work/data.bin" "$work/joined/data.bin" || echo "joined-file-differs"
    rm -rf "$work/pieces" "$work/joined"
}
reference_run() {
    local start split joined end
    rm -f "$work/ref/"*
    sync -f "$work/data.bin"
    start=$(date +%s.%N)
    split -b 104857600 -a 5 -d "$work/data.bin" "$work/ref/data.bin.part"
    split=$(date +%s.%N)
    cat "$work/ref/data.bin.part"* >"$work/ref/joined.bin"
    joined=$(date +%s.%N)
    sync -f "$work/ref/joined.bin"  # ours flushes the joined file before putting it in place
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$split" -v c="$joined" -v d="$end" \
        'BEGIN { printf "reference: split=%.4f cat=%.4f sync=%.4f\n", b - a, c - b, d - c }' >>"$work/phases"
    cmp -s "$work/data.bin" "$work/ref/joined.bin" || echo "reference-differs"  # as ours is checked
    rm -f "$work/ref/"*
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
# A first run of each is not counted (Wine's start-up, cold caches); then interleaved, so that both
# meet the same load of a shared disk; medians of five (a busy moment of the shared machine slows
# one run by seconds).
ours_run >/dev/null
reference_run >/dev/null
ours_times=()
reference_times=()
rm -f "$work/phases"
for run in 1 2 3 4 5; do
    if ((run % 2)); then
        ours_times+=("$(ours_run)")
        reference_times+=("$(reference_run)")
    else
        reference_times+=("$(reference_run)")
        ours_times+=("$(ours_run)")
    fi
done
if printf '%s\n' "${ours_times[@]}" "${reference_times[@]}" | grep -qv '^[0-9.]*$'; then
    echo "split_join_bench: a run failed: ${ours_times[*]}; ${reference_times[*]}"
    exit 1
fi
cat "$work/phases"
echo "runs: ours ${ours_times[*]}; reference ${reference_times[*]}"
ours=$(printf '%s\n' "${ours_times[@]}" | sort -g | sed -n 3p)
reference=$(printf '%s\n' "${reference_times[@]}" | sort -g | sed -n 3p)
awk -v o="$ours" -v r="$reference" \
    'BEGIN { printf "BENCH split_join ratio=%.3f ours=%.4fs reference=%.4fs size=1GiB\n", o / r, o, r }'
