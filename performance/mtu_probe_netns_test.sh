#!/bin/bash
# mtu_probe_netns_test.sh <mtu_probe_live_test.exe>: the probe through the system's ICMP functions on
# the loopback, then inside network namespaces of their own with the loopback's MTU set to 1400 and
# 1280. Each namespace runs its own Wine on a copy of the prefix (Wine's ICMP requests leave from its
# device process, which must live in the namespace). Namespaces need user namespaces and the ip tool;
# without them that part is skipped with a note.
set -uo pipefail
source "$(dirname "$0")/../tools/common.sh"
exe="$1"
"$ROOT/tools/run-in-wine" "$exe" || exit 1
if ! command -v ip >/dev/null || ! unshare -rn ip link set lo up 2>/dev/null; then
    echo "mtu_probe_netns_test: no network namespaces (or no ip tool) here; the namespace cases are skipped"
    exit 0
fi
prefix=$(mktemp -d /tmp/cx-mtu-prefix.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
# The prefix without its users' temporary folders, where the other tests running meanwhile make and
# remove their files.
(cd "$WINEPREFIX" && find . -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a {} "$prefix/" \;) || exit 1
mkdir -p "$prefix/drive_c"
(cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name users -exec cp -a {} "$prefix/drive_c/" \;) || exit 1
for user in "$WINEPREFIX"/drive_c/users/*; do
    mkdir -p "$prefix/drive_c/users/${user##*/}/Temp"
    (cd "$user" && find . -mindepth 1 -maxdepth 1 ! -name Temp -exec cp -a {} "$prefix/drive_c/users/${user##*/}/" \;) ||
        exit 1
done
status=0
for mtu in 1400 1280; do
    echo "mtu_probe_netns_test: loopback MTU $mtu"
    unshare -rn bash -c '
        ip link set lo up && ip link set lo mtu "$1" || exit 1
        WINEPREFIX="$2" CX_PATH_MTU="$1" wine "$3"
        rc=$?
        WINEPREFIX="$2" wineserver -k 2>/dev/null
        exit $rc' _ "$mtu" "$prefix" "$exe" || status=1
done
exit $status
