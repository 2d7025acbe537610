#!/bin/bash
# Makes the NTFS image for the image volume's test: mkntfs and files copied in with ntfscp (no mount
# needed); sleuthkit's istat lists the clusters of the largest file and of the MFT as the expected
# runs.
# A copy with its boot sector wiped is the damaged image. Exits 77 (skipped) when a tool is missing.
#   ntfs_image_volume_test.sh TEST_PROGRAM
set -uo pipefail
test_program="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in mkntfs ntfscp fls istat; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (tools/setup installs ntfs-3g and sleuthkit)"
        exit 77
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
truncate -s 16M "$work/volume.img"
mkntfs -F -q -f -c 4096 "$work/volume.img" >/dev/null 2>&1 || { echo "FAIL: mkntfs"; exit 1; }
for name in first.bin second.bin; do
    head -c 40000 /dev/urandom >"$work/$name"
    ntfscp -f "$work/volume.img" "$work/$name" "$name" >/dev/null 2>&1 || { echo "FAIL: ntfscp $name"; exit 1; }
done
head -c 1500000 /dev/urandom >"$work/big.bin"
ntfscp -f "$work/volume.img" "$work/big.bin" big.bin >/dev/null 2>&1 || { echo "FAIL: ntfscp big.bin"; exit 1; }
# istat: the numbers after the $DATA attribute's line are a file's clusters in order.
clusters() {
    istat -f ntfs "$work/volume.img" "$1" |
        awk '/^Type: \$DATA/ { on = 1; next } on && /^Type:/ { on = 0 } on { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/) print $i }'
}
inode=$(fls -f ntfs -p "$work/volume.img" | awk -F'[ \t:]+' '$NF == "big.bin" && $1 !~ /\*/ { print $2; exit }')
[[ -n "$inode" ]] || { echo "FAIL: fls does not list big.bin"; exit 1; }
clusters "$inode" >"$work/big.clusters"
clusters 0 >"$work/mft.clusters"
cp "$work/volume.img" "$work/damaged.img"
dd if=/dev/zero of="$work/damaged.img" bs=512 count=1 conv=notrunc status=none
CX_DEFRAG_IMAGES="$work" "$test_program"
