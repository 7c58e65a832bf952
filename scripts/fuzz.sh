#!/bin/sh
# Builds the fuzzing tree (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs every fuzzer for a bounded time from
# its seed corpus in fuzz/corpus/, then soaks the headless program with
# random sessions, in German and again in English.  Fails on the first crash, hang, sanitizer report or
# failed session, and names the input that did it.
#
#   scripts/fuzz.sh                      # about 30 s per fuzzer, 300 sessions
#   FUZZ_SECONDS=600 SOAK_SESSIONS=5000 SOAK_SEED=7 scripts/fuzz.sh
#
# FUZZ_BUILD_DIR (default build-fuzz) is the build tree, FUZZ_JOBS how many
# fuzzers run at once.  Inputs that a fuzzer finds stay in
# $FUZZ_BUILD_DIR/fuzz-runs/<fuzzer>/, crashes as crash-* there.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_test_packages clang libclang-rt-14-dev python3

seconds="${FUZZ_SECONDS:-30}"
sessions="${SOAK_SESSIONS:-300}"
seed="${SOAK_SEED:-1}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$cores}"
[ "$jobs" -gt 8 ] && jobs=8
build_jobs="$cores"
[ "$build_jobs" -gt 8 ] && build_jobs=8

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_FUZZ=ON \
    -DKNIFEEDGE_SANITIZE=ON -DKNIFEEDGE_WITH_SDL=OFF -DKNIFEEDGE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzzers knifeedge knifeedge_texts -j "$build_jobs"

runs="$build/fuzz-runs"
mkdir -p "$runs"
fuzzers=""
for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" _fuzz.cpp)"
    fuzzers="$fuzzers $name"
done

# Runs one fuzzer from a copy of its seeds; writes its log and exit status.
run_fuzzer() {
    name="$1"
    dir="$runs/$name"
    mkdir -p "$dir/corpus"
    [ -d "fuzz/corpus/$name" ] && cp -R "fuzz/corpus/$name/." "$dir/corpus/"
    dict=""
    [ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
    status=0
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$dir/" $dict "$dir/corpus" >"$dir/log" 2>&1 || status=$?
    echo "$status" >"$dir/status"
}

echo "Fuzzing:$fuzzers, ${seconds} s each, $jobs at once"
running=0
for name in $fuzzers; do
    run_fuzzer "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait

failed=0
for name in $fuzzers; do
    dir="$runs/$name"
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)"
    if [ "$(cat "$dir/status")" -ne 0 ]; then
        failed=1
        echo "fuzz_$name FAILED (exit status $(cat "$dir/status")); input: $(ls "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* 2>/dev/null | head -n 1)"
        grep -E 'ERROR|fault:|runtime error|SUMMARY' "$dir/log" | head -n 10
    else
        echo "fuzz_$name: ${executions:-?} executions, no fault"
    fi
done
[ "$failed" -eq 0 ] || exit 1

python3 tools/soak/soak.py --binary "$build/src/app/knifeedge" --texts "$build/tools/texts/knifeedge-texts" \
    --sessions "$sessions" --seed "$seed" \
    --jobs "$jobs" --timeout 10
