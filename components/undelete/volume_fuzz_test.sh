#!/bin/bash
# Makes small seed images (FAT12, FAT16, FAT32 and NTFS, with existing and deleted files, long
# names and an alternate stream) and runs the fuzz target over them for a fixed time.
# Exits 77 (skipped) when the image tools are missing.
#   volume_fuzz_test.sh VOLUME_FUZZ SECONDS
set -euo pipefail
fuzz="$1"
seconds="${2:-20}"
for tool in mkfs.fat mcopy mmd mdel mkntfs ntfscp; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (tools/setup installs dosfstools, mtools, ntfs-3g)"
        exit 77
    fi
done
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c 9000 /dev/urandom >"$work/a.bin"
printf 'tiny' >"$work/b.txt"
cp "$work/b.txt" "$work/$(printf 'n%.0s' $(seq 1 200)).txt"
seeds=()
for bits in 12 16 32; do
    image="$work/fat$bits.img"
    case $bits in
        12) mkfs.fat -C -F 12 "$image" 1500 >/dev/null ;;
        16) mkfs.fat -C -F 16 "$image" 9000 >/dev/null ;;
        32) mkfs.fat -C -F 32 -s 1 "$image" 70000 >/dev/null ;;
    esac
    mmd -i "$image" ::/d ::/d/e
    mcopy -i "$image" "$work"/a.bin "$work"/b.txt "$work"/n*.txt ::/d/
    mcopy -i "$image" "$work/a.bin" ::/d/e/k.bin
    mdel -i "$image" ::/d/a.bin ::/d/n*.txt
    seeds+=("$image")
done
image="$work/ntfs.img"
truncate -s 2M "$image"
mkntfs -F -q -f -c 1024 "$image" >/dev/null 2>&1
for f in a.bin b.txt; do
    ntfscp -f "$image" "$work/$f" "$f" >/dev/null 2>&1
done
python3 "$root/tools/ntfs-delete" "$image" a.bin
seeds+=("$image")
"$fuzz" "$seconds" "${seeds[@]}"
