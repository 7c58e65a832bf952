#!/bin/sh
# Tests the knifeedge page: builds it, serves it on a free port of
# 127.0.0.1, and has headless Chromium type a whole session on it, compared
# with what the native program dumps for the same keys: build/src/app/
# knifeedge, built here as scripts/test.sh builds it, or the program that
# KNIFEEDGE_BINARY names; then, alone, the time to the first screen and
# Lighthouse's audit, against floors that only a fault of the page
# reaches (their budgets are scripts/web-bench.sh's), and the other
# figures of the page's speed (*.timing.mjs).  Stops the server.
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

. scripts/web-site-server.sh
knifeedge_serve_site

# The page's behaviour, the files side by side; then the figures of the
# page's speed (*.timing.mjs), one file at a time with no other page test
# running beside them.
cd tests/web
export KNIFEEDGE_PAGE_URL="http://127.0.0.1:$port/" KNIFEEDGE_BINARY
status=0
node --test || status=1
node --test --test-concurrency=1 ./*.timing.mjs || status=1
exit "$status"
