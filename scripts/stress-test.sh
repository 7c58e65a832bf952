#!/bin/sh
# Runs the tests that wait on something outside themselves (the window
# under Xvfb, the page in Chromium, a child process, the clock) N times,
# 30 unless given, while busy loops keep twice as many threads as the
# machine has cores working beside them, and prints how often each test
# failed.  A test that waits for its condition passes every time; one that
# sleeps for a while and hopes fails here.  Not part of CI: it takes long
# and uses every core.
#
#     scripts/stress-test.sh [N]
#
# Each round runs the native tests (ctest), then the page's behaviour
# (tests/web/*.test.mjs, side by side as scripts/web-test.sh runs them),
# then the figures of the page's speed (tests/web/*.timing.mjs, one file at
# a time).  The figures measure how fast the machine is at that moment:
# under the load they are reported apart, each failure and each figure
# printed, and they do not make the run fail.
#
# STRESS_NATIVE=0 leaves the native tests out, STRESS_PAGE=0 the page's
# (they need emscripten and Chromium), STRESS_FIGURES=0 the page's
# figures; STRESS_JOBS sets how many native tests run at once (4).  The log
# of every run with a failure stays in build/stress/, and every round's
# figures in build/stress/figures.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_test_packages
rounds="${1:-30}"
jobs="${STRESS_JOBS:-4}"
cores="$(nproc)"
native="${STRESS_NATIVE:-1}"
page="${STRESS_PAGE:-1}"
figures="${STRESS_FIGURES:-$page}"
[ "$page" != 0 ] || figures=0

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_TESTS=ON >/dev/null
cmake --build build -j "$cores"

# The suites of the test files that start a window, a program or a clock.
files="tests/window/*_test.cpp tests/module/*_test.cpp tests/install/*_test.cpp
       $(grep -l -E 'posix_spawn|run_session|run_binary|run_program|wait_exit|steady_clock|thread_time' tests/*/*_test.cpp)"
suites="$(sed -n 's/^TEST\(_F\)\{0,1\}(\([A-Za-z0-9_]*\),.*/\2/p' $files | sort -u | paste -sd '|')"
[ -n "$suites" ] || { echo "no tests found" >&2; exit 1; }

out="build/stress"
rm -rf "$out"
mkdir -p "$out"
: >"$out/failures"
: >"$out/figure-failures"
: >"$out/figures"

# The page, built and served once, before the load starts.
server=""
if [ "$page" != 0 ]; then
    knifeedge_ensure_packages emscripten chromium python3 nodejs
    scripts/web-build.sh
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    . scripts/web-site-server.sh
    knifeedge_serve_site
    export KNIFEEDGE_PAGE_URL="http://127.0.0.1:$port/"
    export KNIFEEDGE_BINARY="$PWD/build/src/app/knifeedge"
fi

load=""
stop_load() {
    for pid in $load; do kill "$pid" 2>/dev/null || true; done
    load=""
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -f "${server_log:-}"
}
trap stop_load EXIT
trap 'exit 1' INT TERM
i=0
while [ "$i" -lt $((2 * cores)) ]; do
    (while :; do :; done) &
    load="$load $!"
    i=$((i + 1))
done
echo "load: $((2 * cores)) busy loops; tests: $suites"

# The names of the tests that failed in the TAP log $1, each after $2.
failed_tests() {
    sed -n "s/^ *not ok [0-9]* - \(.*\)/$2\1/p" "$1" | sed 's/ # .*//'
}

round=1
while [ "$round" -le "$rounds" ]; do
    if [ "$native" != 0 ]; then
        log="$out/native-$round.log"
        if (cd build && ctest -R "^($suites)\." -j "$jobs" --timeout 300 --output-on-failure) >"$log" 2>&1; then
            rm -f "$log"
            echo "round $round of $rounds: native tests passed"
        else
            sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|SEGFAULT\|Subprocess aborted\|Exception\|Not Run\)).*/\1/p' \
                "$log" >>"$out/failures"
            echo "round $round of $rounds: native tests failed (see $log)"
        fi
    fi
    if [ "$page" != 0 ]; then
        log="$out/page-$round.log"
        if (cd tests/web && node --test --test-reporter=tap) >"$log" 2>&1; then
            rm -f "$log"
            echo "round $round of $rounds: page tests passed"
        else
            failed_tests "$log" "page: " >>"$out/failures"
            grep -q -E '^ *not ok ' "$log" || echo "page: node --test" >>"$out/failures"
            echo "round $round of $rounds: page tests failed (see $log)"
        fi
    fi
    if [ "$figures" != 0 ]; then
        log="$out/figures-$round.log"
        if (cd tests/web && node --test --test-reporter=tap --test-concurrency=1 ./*.timing.mjs) >"$log" 2>&1; then
            echo "round $round of $rounds: page figures held"
        else
            failed_tests "$log" "" >>"$out/figure-failures"
            grep -q -E '^ *not ok ' "$log" || echo "node --test *.timing.mjs" >>"$out/figure-failures"
            echo "round $round of $rounds: page figures missed (see $log)"
        fi
        # The figures the files print, as TAP comments.
        sed -n "s/^ *# \(.*\)/round $round: \1/p" "$log" |
            grep -v -E '^round [0-9]*: (Subtest:|(duration_ms|tests|suites|pass|fail|cancelled|skipped|todo) )' >>"$out/figures" || true
        grep -q -E '^ *not ok ' "$log" || rm -f "$log"
    fi
    round=$((round + 1))
done
stop_load

echo
if [ "$figures" != 0 ]; then
    echo "the page's figures under the load (build/stress/figures):"
    cat "$out/figures"
    if [ -s "$out/figure-failures" ]; then
        echo "figures missed under the load in $rounds rounds (not counted as failures):"
        sort "$out/figure-failures" | uniq -c | sort -rn
    else
        echo "every figure held in $rounds rounds"
    fi
    echo
fi
if [ -s "$out/failures" ]; then
    echo "failures in $rounds rounds:"
    sort "$out/failures" | uniq -c | sort -rn
    exit 1
fi
echo "no failure in $rounds rounds"
