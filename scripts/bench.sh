#!/bin/sh
# Builds knifeedge and its benchmarks (optimised, in build-bench) and runs
# them: the Google Benchmark table, then one line per budget with the
# measured figure, its lower bound from the same run, their ratio and
# "met" or "MISSED".  Exits 1 when a budget is missed or a benchmark fails.
# Arguments go to the benchmark program, e.g. --benchmark_filter=screen_ or
# --benchmark_repetitions=5 (the report then takes the medians).  Without
# arguments the page's benchmark follows (scripts/web-bench.sh: the time to
# its first screen and Lighthouse's audit against their budgets).
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_test_packages
jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target knifeedge knifeedge_bench -j "$jobs" >/dev/null
status=0
build-bench/bench/knifeedge_bench "$@" || status=1
if [ "$#" -eq 0 ]; then
    scripts/web-bench.sh || status=1
fi
exit "$status"
