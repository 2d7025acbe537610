#!/bin/bash
# Makes FAT12, FAT16, FAT32 and NTFS images with Debian's tools, deletes files on them the way the
# file systems do (mtools' mdel; rm on an ntfs-3g mount, or tools/ntfs-delete where no mount is
# allowed), and checks volume_probe against sleuthkit: every deleted file fls lists is listed with
# the same record number and size, and a deleted file whose clusters were not reused comes back
# byte for byte (also the same as icat gives). Exits 77 (skipped) when the tools are missing.
# VOLUME_TEST_NO_MOUNT=1 takes the delete helper's way on NTFS even where a mount is allowed.
#   volume_images_test.sh VOLUME_PROBE [KEEP_FOLDER]
set -uo pipefail
probe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
for tool in mkfs.fat mcopy mmd mdel fls icat mkntfs ntfscp python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (tools/setup installs dosfstools, mtools, ntfs-3g, sleuthkit)"
        exit 77
    fi
done
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
[[ -z "${2:-}" ]] && trap 'umount "$work/mnt" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Files of known content: small, several clusters, an exact multiple of 4096, names of every kind.
mkdir -p "$work/src"
printf 'hello' >"$work/src/small.txt"
head -c 70000 /dev/urandom >"$work/src/multi.bin"
head -c 8192 /dev/urandom >"$work/src/exact.bin"
head -c 3000 /dev/urandom >"$work/src/reused.bin"
head -c 200000 /dev/urandom >"$work/src/filler.bin"
long="$(printf 'L%.0s' $(seq 1 240)).long.txt"
cp "$work/src/small.txt" "$work/src/$long"

# compare IMAGE SOURCES...: pairs of "record-name:source" are not known in advance, so every
# deleted regular file of fls is matched by record number.
compare() {
    local image="$1" label="$2"
    "$probe" "$image" >"$work/probe.txt" || {
        fail "$label: volume_probe failed"
        return
    }
    fls -r -d -l -p "$image" >"$work/fls.txt" 2>/dev/null || {
        fail "$label: fls failed"
        return
    }
    local checked=0 restored=0
    while IFS=$'\t' read -r head path _ _ _ _ size _; do
        [[ "$head" == r/r\ \*\ * || "$head" == -/r\ \*\ * ]] || continue
        [[ "$path" == *OrphanFile-* || "$path" == *:* ]] && continue  # named streams: listed with their file
        local record="${head#* \* }"
        record="${record%%[-:(]*}"
        local ours
        ours="$(awk -F'\t' -v r="$record" '$1 == r && $4 == 1 { print $3 "\t" $5; exit }' "$work/probe.txt")"
        if [[ -z "$ours" ]]; then
            fail "$label: deleted $path (record $record) not listed"
            continue
        fi
        checked=$((checked + 1))
        [[ "${ours%%$'\t'*}" == "$size" ]] || fail "$label: $path size ${ours%%$'\t'*}, sleuthkit $size"
        local base="${path##*/}" source=""
        for candidate in "$work"/src/*; do
            [[ "$(basename "$candidate")" == "${base#_}" || "$(basename "$candidate")" == "$base" ]] && source="$candidate"
        done
        [[ "$base" == _* && -z "$source" ]] && for candidate in "$work"/src/*; do
            [[ "$(basename "$candidate")" == ?"${base#_}" ]] && source="$candidate"
        done
        if [[ "${ours#*$'\t'}" == good && -n "$source" && "$size" -gt 0 ]]; then
            "$probe" --extract "$record" "$work/out.bin" "$image" || fail "$label: extract $record failed"
            cmp -s "$work/out.bin" "$source" || fail "$label: $path restored differs from the original"
            icat -r "$image" "$record" >"$work/icat.bin" 2>/dev/null
            cmp -s "$work/out.bin" "$work/icat.bin" || fail "$label: $path differs from icat"
            restored=$((restored + 1))
        fi
    done <"$work/fls.txt"
    echo "$label: $checked deleted files compared, $restored restored byte for byte"
    [[ $checked -ge 3 ]] || fail "$label: too few deleted files compared ($checked)"
    [[ $restored -ge 2 ]] || fail "$label: too few files restored ($restored)"
    # A file whose clusters were taken again is not reported as good.
    awk -F'\t' '$4 == 1 && $2 ~ /reused\.bin$/ && $5 == "good" { bad = 1 } END { exit bad }' "$work/probe.txt" ||
        fail "$label: a file whose clusters were reused is reported good"
}

for bits in 12 16 32; do
    image="$work/fat$bits.img"
    rm -f "$image"
    case $bits in
        12) mkfs.fat -C -F 12 "$image" 4000 >/dev/null ;;
        16) mkfs.fat -C -F 16 "$image" 20000 >/dev/null ;;
        32) mkfs.fat -C -F 32 -s 1 "$image" 70000 >/dev/null ;;
    esac
    m() { "$@" -i "$image"; }
    mmd -i "$image" ::/docs ::/docs/deep
    for f in small.txt multi.bin exact.bin reused.bin "$long"; do
        mcopy -i "$image" "$work/src/$f" "::/docs/$f"
    done
    mcopy -i "$image" "$work/src/multi.bin" ::/docs/deep/keep.bin
    mcopy -i "$image" "$work/src/small.txt" ::/top.txt
    # reused.bin goes first and a filler takes every free cluster; the other files are deleted after.
    mdel -i "$image" ::/docs/reused.bin
    free=$(mdir -i "$image" ::/ | awk '/bytes free/ { gsub(/[^0-9]/, "", $0); print; exit }')
    head -c "$free" /dev/zero >"$work/fill.bin"
    mcopy -i "$image" "$work/fill.bin" ::/filler.bin
    mdel -i "$image" ::/docs/small.txt ::/docs/multi.bin ::/docs/exact.bin "::/docs/$long" ::/top.txt
    compare "$image" "FAT$bits"
done

# NTFS: through an ntfs-3g mount when the machine allows one, else ntfscp and our delete helper.
image="$work/ntfs.img"
rm -f "$image"
truncate -s 24M "$image"
mkntfs -F -q -f -c 4096 "$image" >/dev/null 2>&1 || fail "mkntfs failed"
mkdir -p "$work/mnt"
if [[ -z "${VOLUME_TEST_NO_MOUNT:-}" ]] && ntfs-3g -o loop,streams_interface=windows "$image" "$work/mnt" 2>/dev/null; then
    mkdir -p "$work/mnt/docs/deep"
    for f in small.txt multi.bin exact.bin reused.bin "$long"; do
        cp "$work/src/$f" "$work/mnt/docs/$f"
    done
    cp "$work/src/multi.bin" "$work/mnt/docs/deep/keep.bin"
    printf 'zone' >"$work/mnt/docs/multi.bin:Zone.Identifier"
    cp "$work/src/small.txt" "$work/mnt/top.txt"
    sync
    rm "$work/mnt/docs/reused.bin"
    sync
    dd if=/dev/zero of="$work/mnt/filler.bin" bs=4096 2>/dev/null  # until the volume is full
    sync
    rm "$work/mnt/docs/small.txt" "$work/mnt/docs/multi.bin" "$work/mnt/docs/exact.bin" "$work/mnt/docs/$long" \
        "$work/mnt/top.txt"
    umount "$work/mnt"
    route="mount"
else
    for f in small.txt multi.bin exact.bin reused.bin "$long"; do
        ntfscp -f "$image" "$work/src/$f" "$f" >/dev/null 2>&1 || fail "ntfscp $f"
    done
    python3 "$root/tools/ntfs-delete" "$image" reused.bin || fail "ntfs-delete reused.bin"
    free=$(($(ntfsinfo -m "$image" 2>/dev/null | awk '/Free Clusters/ { print $3; exit }') * 4096))
    head -c "$free" /dev/zero >"$work/fill.bin"
    ntfscp -f "$image" "$work/fill.bin" filler.bin >/dev/null 2>&1
    for f in small.txt multi.bin exact.bin "$long"; do
        python3 "$root/tools/ntfs-delete" "$image" "$f" || fail "ntfs-delete $f"
    done
    route="delete helper"
fi
compare "$image" "NTFS ($route)"

# The deleted file with an alternate stream keeps it in the listing of streams.
if [[ "$route" == mount ]]; then
    grep -q $'multi.bin\t70000\t1' "$work/probe.txt" || fail "NTFS: deleted multi.bin not listed with its size"
fi

if ((failures)); then
    echo "volume images: $failures failures"
    exit 1
fi
echo "volume images: all checks passed"
