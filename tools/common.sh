# Shared settings of the project's scripts: where the build lives and which Wine prefix we own.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
export WINEPREFIX="$BUILD/wineprefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs: nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Starts the prefix's Wine server and its background programs (services, desktop) detached from the
# caller's output. Started by a test instead, they would keep that test's output pipe open after it
# ends, and ctest would wait for them until its timeout.
wine_session_start() {
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
wine_session_end() {
    wineserver -k 2>/dev/null || true
}
