#!/bin/bash
# Disk read benchmark: the page's sequential read phase (400 blocks spread over a 1 GiB image file,
# unbuffered) under Wine against `dd` reading as many blocks of the same size from the same file with
# direct I/O. The file is dropped from the page cache before every run of either, so both read the disk.
# Wine opens files without O_DIRECT whatever FILE_FLAG_NO_BUFFERING says, so our reads go through the
# page cache; the line also shows, for that reason, a native buffered read of our 400 positions
# (`buffered=`) and the plainest Win32 reads of them under Wine (`wine=`, hdd_read_timer --bare):
# what a read through the cache costs here, and the floor of ours; neither is a reference of the ratio.
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"
timer="$BUILD/x86_64/bench/hdd_read_timer.exe"
work=$(mktemp -d "$BUILD/bench-hdd.XXXXXX")
trap 'rm -rf "$work"' EXIT
image="$work/drive.img"
head -c $((1 << 30)) /dev/urandom >"$image"
sync -f "$image"
win() { echo "Z:${1//\//\\}"; }
uncache() { python3 -c 'import os, sys; fd = os.open(sys.argv[1], os.O_RDONLY); os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED); os.close(fd)' "$image"; }

block=0
ours_run() {
    uncache
    local out
    out=$(wine "$timer" "$(win "$image")" | tr -d '\r')
    block=$(sed -n 's/^block=//p' <<<"$out")
    sed -n 's/^seconds=//p' <<<"$out"
}
wine_run() {
    uncache
    wine "$timer" "$(win "$image")" --bare | tr -d '\r' | sed -n 's/^seconds=//p'
}
reference_run() {
    uncache
    local start end
    start=$(date +%s.%N)
    dd if="$image" of=/dev/null bs="$block" count=400 iflag=direct status=none
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
buffered_run() {
    uncache
    python3 - "$image" "$block" <<'PY'
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY)
block = int(sys.argv[2])
mb = os.fstat(fd).st_size // 1000000
stride = ((mb * 1000000) // 400 // 1024) * 1024
start = time.perf_counter()
for i in range(400):
    if len(os.pread(fd, block, (stride * i // 512) * 512)) != block:
        sys.exit("short read")
print("%.4f" % (time.perf_counter() - start))
PY
}
ours_run >/dev/null  # Wine's start-up; also tells the block size
reference_run >/dev/null
ours_times=()
reference_times=()
buffered_times=()
wine_times=()
for run in 1 2 3; do
    ours_times+=("$(ours_run)")
    wine_times+=("$(wine_run)")
    reference_times+=("$(reference_run)")
    buffered_times+=("$(buffered_run)")
done
if printf '%s\n' "${ours_times[@]}" "${reference_times[@]}" "${buffered_times[@]}" "${wine_times[@]}" |
    grep -qv '^[0-9.]\+$'; then
    echo "hdd_read_bench: a run failed: ${ours_times[*]}; ${reference_times[*]}; ${wine_times[*]}"
    exit 1
fi
echo "runs: ours ${ours_times[*]}; reference ${reference_times[*]}; buffered ${buffered_times[*]};" \
    "wine ${wine_times[*]} (block $block bytes, 400 reads each)"
ours=$(printf '%s\n' "${ours_times[@]}" | sort -g | sed -n 2p)
reference=$(printf '%s\n' "${reference_times[@]}" | sort -g | sed -n 2p)
buffered=$(printf '%s\n' "${buffered_times[@]}" | sort -g | sed -n 2p)
bare=$(printf '%s\n' "${wine_times[@]}" | sort -g | sed -n 2p)
awk -v o="$ours" -v r="$reference" -v c="$buffered" -v w="$bare" -v b="$block" \
    'BEGIN { printf "BENCH hdd_read ratio=%.3f ours=%.4fs reference=%.4fs buffered=%.4fs wine=%.4fs reads=400 block=%d\n", o / r, o, r, c, w, b }'
