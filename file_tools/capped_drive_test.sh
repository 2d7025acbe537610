#!/bin/bash
# capped_drive_test.sh <test.exe> [args]: runs a test program with the Wine drive R: mapped to a
# fresh 24 MiB tmpfs, so that free-space wiping and full-disk cases never touch the machine's own
# disk. Without the right to mount, the program runs without R: and skips those cases.
set -uo pipefail
source "$(dirname "$0")/../tools/common.sh"
exe="$1"
shift
mnt=$(mktemp -d /tmp/cx-capped.XXXXXX)
link="$WINEPREFIX/dosdevices/r:"
if [[ -e "$link" || -L "$link" ]] || ! mount -t tmpfs -o size=24m,mode=0777 cx-capped "$mnt" 2>/dev/null; then
    rmdir "$mnt"
    echo "capped drive not available: the R: cases are skipped"
    exec "$ROOT/tools/run-in-wine" "$exe" "$@"
fi
cleanup() {
    rm -f "$link"
    umount "$mnt" && rmdir "$mnt"
}
trap cleanup EXIT
ln -s "$mnt" "$link"
CX_CAPPED_DRIVE=R "$ROOT/tools/run-in-wine" "$exe" "$@"
