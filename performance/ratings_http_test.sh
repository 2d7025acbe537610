#!/bin/bash
# ratings_http_test.sh <test.exe> [args]: runs the ratings client's test program against the test
# ratings server on 127.0.0.1, and hands it a port where nothing listens for the refused cases.
set -uo pipefail
source "$(dirname "$0")/../tools/common.sh"
exe="$1"
shift
portfile=$(mktemp /tmp/cx-ratings-port.XXXXXX)
: >"$portfile"
python3 "$(dirname "$0")/ratings_test_server.py" "$portfile" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$portfile"' EXIT
for _ in $(seq 100); do
    [[ -s "$portfile" ]] && break
    sleep 0.1
done
[[ -s "$portfile" ]] || { echo "the test ratings server did not start"; exit 1; }
# A port that was free a moment ago: bound, then released.
closed=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
CX_RATINGS_PORT=$(cat "$portfile") CX_CLOSED_PORT="$closed" "$ROOT/tools/run-in-wine" "$exe" "$@"
