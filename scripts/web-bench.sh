#!/bin/sh
# The page's benchmark: builds the page, serves it on a free port of
# 127.0.0.1 and measures it in headless Chromium (tests/web/bench.mjs):
# the time to the first screen on a phone at a quarter of its speed,
# median of 20 loads, against its budget of 300 ms, and Lighthouse's mobile
# audit against 100 for accessibility and 95 for best practices and
# performance, each in the night view and the day view, one line per
# budget with the figure and "met" or "MISSED".  Exits 1 when a budget is
# missed.  Run it on a machine doing nothing else: the figures are times.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages emscripten chromium python3 nodejs

scripts/web-build.sh >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

. scripts/web-site-server.sh
knifeedge_serve_site

cd tests/web
KNIFEEDGE_PAGE_URL="http://127.0.0.1:$port/" node bench.mjs
