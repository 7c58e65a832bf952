#!/bin/sh
# Tests the knifeedge page: builds it, serves it on a free port of
# 127.0.0.1, and has headless Chromium type a whole session on it, compared
# with what the native program dumps for the same keys: build/src/app/
# knifeedge, built here as scripts/test.sh builds it, or the program that
# KNIFEEDGE_BINARY names.  Stops the server.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_test_packages emscripten chromium python3 nodejs
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

scripts/web-build.sh
if [ -z "$KNIFEEDGE_BINARY" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target knifeedge -j "$jobs"
    KNIFEEDGE_BINARY="$PWD/build/src/app/knifeedge"
fi
case "$KNIFEEDGE_BINARY" in
    /*) ;;
    *) KNIFEEDGE_BINARY="$PWD/$KNIFEEDGE_BINARY" ;;
esac
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

log="$(mktemp)"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build-web/site >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
trap 'exit 1' INT TERM
port=""
tries=0
while [ -z "$port" ] && [ "$tries" -lt 100 ]; do
    kill -0 "$server" 2>/dev/null || { cat "$log" >&2; echo "the web server did not start" >&2; exit 1; }
    port="$(sed -n 's/^Serving HTTP on .* port \([0-9][0-9]*\) .*/\1/p' "$log")"
    [ -n "$port" ] || { tries=$((tries + 1)); sleep 0.1; }
done
[ -n "$port" ] || { echo "the web server did not say its port" >&2; exit 1; }

cd tests/web
KNIFEEDGE_PAGE_URL="http://127.0.0.1:$port/" KNIFEEDGE_BINARY="$KNIFEEDGE_BINARY" node --test
