#!/bin/sh
# Builds knifeedge as a static web page: build-web/site/ then holds
# index.html, knifeedge.js and knifeedge.wasm, the page's own scripts, styles
# and icons, and the service worker that keeps them all for offline use;
# nothing else is needed to run it.  Serve that folder with
# scripts/web-serve.sh (or any static web server) and open it in a browser.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages emscripten
# Debian's emscripten finds its JavaScript modules (acorn) only there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build-web --target knifeedge_site -j "$jobs"
site=build-web/site
bytes="$(cat "$site/index.html" "$site/knifeedge.js" "$site/knifeedge.wasm" | wc -c)"
echo "The page is in $site/ ($bytes bytes: index.html, knifeedge.js, knifeedge.wasm)."
