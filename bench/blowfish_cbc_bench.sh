#!/bin/bash
# Blowfish-CBC benchmark: encrypting a 256 MiB file into the .crypted format (our run under Wine,
# timed inside the program) against `openssl enc -bf-cbc` on the same file (native); both outputs
# are flushed to the disk.
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"
timer="$BUILD/x86_64/bench/blowfish_cbc_timer.exe"
work=$(mktemp -d "$BUILD/bench-bf.XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((256 << 20)) /dev/urandom >"$work/data.bin"
sync -f "$work/data.bin"

# Our run hashes on a thread of its own beside the encryption: where the benchmarks are pinned to one CPU,
# both sides get two.
pin=()
[[ -n "${BENCH_CPU_PAIR:-}" ]] && pin=(taskset -c "$BENCH_CPU_PAIR")
ours=$("${pin[@]}" wine "$timer" "Z:${work//\//\\}\\data.bin" | tr -d '\r' | sed -n 's/^seconds=//p')
[[ -n "$ours" ]] || { echo "blowfish_cbc_bench: our run failed"; exit 1; }

openssl_run() {
    local start end
    start=$(date +%s.%N)
    "${pin[@]}" openssl enc -bf-cbc -nopad -K 00112233445566778899aabbccddeeff -iv 0001020304050607 \
        -provider legacy -provider default -in "$work/data.bin" -out "$work/data.ossl"
    sync -f "$work/data.ossl"  # ours flushes its output before putting it in place
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
times=$(for _ in 1 2 3; do openssl_run; done | sort -g)
reference=$(sed -n 2p <<<"$times")
awk -v o="$ours" -v r="$reference" \
    'BEGIN { printf "BENCH blowfish_cbc ratio=%.3f ours=%.4fs reference=%.4fs size=256MiB\n", o / r, o, r }'
