#!/bin/bash
# The disk space explorer's reading of an NTFS image of 100,000 files (the engine through undelete.dll's
# NTFS reader, timed inside the program under Wine) against sleuthkit's `fls -r -p` listing the same
# image natively; three runs each, the middle times compared. The image is volume_scan_bench.sh's,
# made by it once and kept in build/bench-data.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/tools/common.sh"
image="$ROOT/build/bench-data/volume_scan_ntfs.img"
program="$BUILD/x86_64/bench/dse_scan_bench.exe"
[[ -f "$program" ]] || { echo "BENCH dse_scan_ntfs failed: $program is not built"; exit 1; }
command -v fls >/dev/null || { echo "BENCH dse_scan_ntfs skipped: fls is missing"; exit 0; }
if [[ ! -f "$image" ]]; then
    bash "$ROOT/bench/volume_scan_bench.sh" >/dev/null 2>&1
    [[ -f "$image" ]] || { echo "BENCH dse_scan_ntfs skipped: the NTFS image could not be made"; exit 0; }
fi
reference_times=()
for run in 1 2 3; do
    start=$(date +%s.%N)
    fls -r -p "$image" >/dev/null
    reference_times+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
reference=$(printf '%s\n' "${reference_times[@]}" | sort -g | sed -n 2p)
winimage="Z:${image//\//\\}"
line=$("$ROOT/tools/with-display" bash -c "source '$ROOT/tools/common.sh'; wine_session_start; wine '$program' --image '$winimage' 2>/dev/null; wine_session_end" |
    tr -d '\r' | grep '^dse_scan_ntfs ours=')
[[ -n "$line" ]] || { echo "BENCH dse_scan_ntfs failed: the engine could not read the image"; exit 1; }
ours=$(sed -n 's/.*ours=\([0-9.]*\).*/\1/p' <<<"$line")
echo "$line; fls runs ${reference_times[*]}"
awk -v o="$ours" -v r="$reference" \
    'BEGIN { printf "BENCH dse_scan_ntfs ratio=%.3f ours=%.4fs reference=%.4fs (engine under Wine against fls -r -p, 100000 files)\n", o / r, o, r }'
