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
# STRESS_PAGE=0 leaves the page's tests out (they need emscripten and
# Chromium); STRESS_JOBS sets how many tests run at once (4).  The log of
# every run with a failure stays in build/stress/.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_test_packages
rounds="${1:-30}"
jobs="${STRESS_JOBS:-4}"
cores="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_TESTS=ON >/dev/null
cmake --build build -j "$cores"

# The suites of the test files that start a window, a program or a clock.
files="tests/window/*_test.cpp tests/module/*_test.cpp tests/install/*_test.cpp
       $(grep -l -E 'posix_spawn|run_session|run_binary|run_program|wait_exit|steady_clock' tests/*/*_test.cpp)"
suites="$(sed -n 's/^TEST\(_F\)\{0,1\}(\([A-Za-z0-9_]*\),.*/\2/p' $files | sort -u | paste -sd '|')"
[ -n "$suites" ] || { echo "no tests found" >&2; exit 1; }

out="build/stress"
rm -rf "$out"
mkdir -p "$out"
: >"$out/failures"

load=""
stop_load() {
    for pid in $load; do kill "$pid" 2>/dev/null || true; done
    load=""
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

round=1
while [ "$round" -le "$rounds" ]; do
    log="$out/native-$round.log"
    if (cd build && ctest -R "^($suites)\." -j "$jobs" --timeout 300 --output-on-failure) >"$log" 2>&1; then
        rm -f "$log"
        echo "round $round of $rounds: passed"
    else
        sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|SEGFAULT\|Subprocess aborted\|Exception\|Not Run\)).*/\1/p' \
            "$log" >>"$out/failures"
        echo "round $round of $rounds: failed (see $log)"
    fi
    if [ "${STRESS_PAGE:-1}" != 0 ]; then
        log="$out/page-$round.log"
        if scripts/web-test.sh >"$log" 2>&1; then
            rm -f "$log"
        else
            grep -E '^not ok ' "$log" | sed 's/^not ok [0-9]* - /page: /' >>"$out/failures" || true
            grep -q -E '^not ok ' "$log" || echo "page: scripts/web-test.sh" >>"$out/failures"
            echo "round $round of $rounds: the page failed (see $log)"
        fi
    fi
    round=$((round + 1))
done
stop_load

echo
if [ -s "$out/failures" ]; then
    echo "failures in $rounds rounds:"
    sort "$out/failures" | uniq -c | sort -rn
    exit 1
fi
echo "no failure in $rounds rounds"
