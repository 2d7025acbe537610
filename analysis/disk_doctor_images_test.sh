#!/bin/bash
# Makes the disk doctor's NTFS test images (mkntfs, files copied in with ntfscp, no mount needed),
# damages a copy with disk_doctor_corrupt.py and runs the metadata test on both. Exits 77 (skipped)
# when the tools are missing.
#   disk_doctor_images_test.sh DISK_DOCTOR_VOLUME_TEST
set -uo pipefail
test_program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in mkntfs ntfscp python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (tools/setup installs ntfs-3g)"
        exit 77
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
truncate -s 16M "$work/clean.img"
mkntfs -F -q -f -c 4096 "$work/clean.img" >/dev/null 2>&1 || { echo "FAIL: mkntfs"; exit 1; }
for name in free.bin twice.bin victim.bin lost.txt good.bin; do
    head -c 20000 /dev/urandom >"$work/$name"
    ntfscp -f "$work/clean.img" "$work/$name" "$name" >/dev/null 2>&1 || { echo "FAIL: ntfscp $name"; exit 1; }
done
cp "$work/clean.img" "$work/corrupt.img"
python3 "$here/disk_doctor_corrupt.py" "$work/corrupt.img" || { echo "FAIL: corrupting the image"; exit 1; }
CX_DISK_DOCTOR_IMAGES="$work" "$test_program"
