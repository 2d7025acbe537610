#!/bin/bash
# volume_probe (our NTFS reader, native build) against sleuthkit's `fls -r -p` listing the same NTFS
# image of 100,000 files (made once through an ntfs-3g mount and kept in build/bench-data), three
# runs each; the middle times are compared. The probe is built here with -O2 (the native tree is the
# sanitizer build).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
probe="$ROOT/build/bench-data/volume_probe"
mkdir -p "$ROOT/build/bench-data"
src="$ROOT/components/undelete"
g++ -O2 -DNDEBUG -std=c++23 -I"$ROOT" "$src"/volume_names.cpp "$src"/volume_tree.cpp "$src"/ntfs_reader.cpp \
    "$src"/fat_reader.cpp "$src"/volume_readers.cpp "$src"/image_reader.cpp "$src"/volume_probe.cpp -o "$probe" ||
    { echo "BENCH volume_scan failed: the probe does not build"; exit 1; }
for tool in mkntfs ntfs-3g fls; do
    command -v "$tool" >/dev/null || { echo "BENCH volume_scan skipped: $tool is missing"; exit 0; }
done
data="$ROOT/build/bench-data"
image="$data/volume_scan_ntfs.img"
mkdir -p "$data"
if [[ ! -f "$image" ]]; then
    mnt="$(mktemp -d)"
    truncate -s 1200M "$image.tmp"
    mkntfs -F -q -f -c 4096 "$image.tmp" >/dev/null 2>&1
    if ! ntfs-3g -o loop,big_writes "$image.tmp" "$mnt" 2>/dev/null; then
        rm -f "$image.tmp"
        echo "BENCH volume_scan skipped: no ntfs-3g mount allowed here"
        exit 0
    fi
    # 100 folders of 10 subfolders of 100 files, a few with data, some deleted afterwards.
    python3 - "$mnt" <<'PY'
import os, sys
root = sys.argv[1]
for a in range(100):
    for b in range(10):
        folder = os.path.join(root, 'dir%03d' % a, 'sub%02d' % b)
        os.makedirs(folder)
        for c in range(100):
            with open(os.path.join(folder, 'file%03d.txt' % c), 'wb') as f:
                f.write(b'x' * ((a * 7 + b * 3 + c) % 5000))
for a in range(0, 100, 10):
    for c in range(0, 100, 2):
        os.remove(os.path.join(root, 'dir%03d' % a, 'sub00', 'file%03d.txt' % c))
PY
    umount "$mnt"
    rmdir "$mnt"
    mv "$image.tmp" "$image"
fi
ours_times=()
reference_times=()
for run in 1 2 3; do
    start=$(date +%s.%N)
    "$probe" "$image" >/dev/null || { echo "BENCH volume_scan failed: volume_probe"; exit 1; }
    ours_times+=("$(echo "$(date +%s.%N) - $start" | bc)")
    start=$(date +%s.%N)
    fls -r -p "$image" >/dev/null
    reference_times+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
entries=$("$probe" "$image" | wc -l)
echo "runs: ours ${ours_times[*]}; reference ${reference_times[*]}"
ours=$(printf '%s\n' "${ours_times[@]}" | sort -g | sed -n 2p)
reference=$(printf '%s\n' "${reference_times[@]}" | sort -g | sed -n 2p)
awk -v o="$ours" -v r="$reference" -v n="$entries" \
    'BEGIN { printf "BENCH volume_scan ratio=%.3f ours=%.4fs reference=%.4fs entries=%d\n", o / r, o, r, n }'
