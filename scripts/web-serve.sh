#!/bin/sh
# Serves the knifeedge page to this computer only, at http://127.0.0.1:PORT/
# (PORT is the argument, 8080 without one), building it first if it has not
# been built.  Ctrl+C stops the server.
set -e
cd "$(dirname "$0")/.."
port="${1:-8080}"
case "$port" in
    ''|*[!0-9]*) echo "usage: scripts/web-serve.sh [PORT]" >&2; exit 2 ;;
esac
site=build-web/site
if [ ! -f "$site/index.html" ] || [ ! -f "$site/knifeedge.js" ] || [ ! -f "$site/knifeedge.wasm" ]; then
    scripts/web-build.sh
fi
echo "Open http://127.0.0.1:$port/ in a browser.  Ctrl+C stops the server."
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
