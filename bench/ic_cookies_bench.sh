#!/bin/bash
# Finding and deleting 50,000 cookie rows in one Firefox and one Chrome cookie database: the
# internet cleaner engine (under Wine) against the sqlite3 tool doing the same SELECT and the same
# DELETE statements in one transaction per database, on identical copies of the same files.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/tools/common.sh"
ROWS=${ROWS:-50000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$ROOT/maintenance/ic_test_profiles.sh" "$work/made" --bench "$ROWS" >/dev/null
ff_profile="$work/Users/bench/AppData/Roaming/Mozilla/Firefox/Profiles/bench.default"
chrome_profile="$work/Users/bench/AppData/Local/Google/Chrome/User Data/Default"
mkdir -p "$ff_profile" "$chrome_profile" "$work/ref"

statements() {  # table key-column
    echo "BEGIN TRANSACTION;"
    seq 1 "$ROWS" | sed "s/.*/DELETE FROM $1 WHERE $2 = &;/"
    echo "COMMIT;"
}
statements moz_cookies id >"$work/ff.sql"
statements cookies rowid >"$work/chrome.sql"

ms() { echo $(($(date +%s%N) / 1000000)); }
best_ref=""
best_ours=""
for run in 1 2 3 4 5; do
    cp "$work/made/firefox_cookies.sqlite" "$work/ref/ff.sqlite"
    cp "$work/made/chrome_Cookies" "$work/ref/Cookies"
    start=$(ms)
    sqlite3 "$work/ref/ff.sqlite" "SELECT id, host, name, length(value) FROM moz_cookies" >/dev/null
    sqlite3 "$work/ref/ff.sqlite" <"$work/ff.sql"
    sqlite3 "$work/ref/Cookies" "SELECT rowid, host_key, name, length(value), creation_utc FROM cookies" >/dev/null
    sqlite3 "$work/ref/Cookies" <"$work/chrome.sql"
    ref=$(($(ms) - start))
    [[ $(sqlite3 "$work/ref/ff.sqlite" "SELECT count(*) FROM moz_cookies") == 0 ]] || { echo "reference failed"; exit 1; }

    cp "$work/made/firefox_cookies.sqlite" "$ff_profile/cookies.sqlite"
    cp "$work/made/chrome_Cookies" "$chrome_profile/Cookies"
    line=$(wine "$BUILD/x86_64/bench/ic_cookies_engine.exe" "$(winepath -w "$work/Users/bench/AppData/Roaming")" \
        "$(winepath -w "$work/Users/bench/AppData/Local")" "$(winepath -w "$BUILD/x86_64/dist/sqlite3.dll")" | tr -d '\r')
    echo "run $run: engine $line; sqlite3 ${ref} ms"
    ours=$(sed -E 's/.*total=([0-9.]+).*/\1/' <<<"$line")
    ours=$(awk -v s="$ours" 'BEGIN { printf "%d", s * 1000 }')
    [[ $(sqlite3 "$ff_profile/cookies.sqlite" "SELECT count(*) FROM moz_cookies") == 0 ]] || { echo "engine left rows"; exit 1; }
    [[ -z "$best_ref" || $ref -lt $best_ref ]] && best_ref=$ref
    [[ -z "$best_ours" || $ours -lt $best_ours ]] && best_ours=$ours
done
awk -v o="$best_ours" -v r="$best_ref" -v n="$ROWS" 'BEGIN {
    printf "BENCH ic_cookies ratio=%.3f ours=%.4fs reference=%.4fs (find and delete %d rows in each of two databases; best of 5)\n", o / r, o / 1000, r / 1000, n }'
