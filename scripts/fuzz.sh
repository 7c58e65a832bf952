#!/bin/sh
# Builds the fuzzing tree (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs every fuzzer for a bounded time from
# its seed corpus in fuzz/corpus/, then soaks the headless program with
# random sessions, in German and again in English.  Fails on the first crash, hang, sanitizer report or
# failed session, and names the input that did it.
#
#   scripts/fuzz.sh                      # about 30 s per fuzzer, 300 sessions
#   FUZZ_SECONDS=600 SOAK_SESSIONS=5000 SOAK_SEED=7 scripts/fuzz.sh
#   FUZZ_SECONDS=3600 FUZZ_JOBS=$(nproc) SOAK_SESSIONS=0 scripts/fuzz.sh   # an hour on every core
#
# FUZZ_BUILD_DIR (default build-fuzz) is the build tree.  FUZZ_JOBS (default
# the cores, at most 8) is how many fuzzing processes run at once: up to one
# per fuzzer, one after another in turns, and with more jobs than fuzzers
# every fuzzer runs at once with libFuzzer's -fork, the spare jobs going to
# the slowest (results, session).  SOAK_SESSIONS=0 leaves the soak out.
# Inputs that a fuzzer finds stay in $FUZZ_BUILD_DIR/fuzz-runs/<fuzzer>/corpus,
# crashes as crash-* there.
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
[ -z "${FUZZ_JOBS:-}" ] && [ "$jobs" -gt 8 ] && jobs=8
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

# The slowest first: with -fork they take the spare jobs.
ordered="results session"
for name in $fuzzers; do
    case " $ordered " in *" $name "*) ;; *) ordered="$ordered $name" ;; esac
done
count=0
for name in $ordered; do count=$((count + 1)); done

# Runs one fuzzer from a copy of its seeds with `workers` processes (1: the
# fuzzer itself, more: -fork); writes its log and exit status.
run_fuzzer() {
    name="$1"
    workers="$2"
    dir="$runs/$name"
    mkdir -p "$dir/corpus"
    [ -d "fuzz/corpus/$name" ] && cp -R "fuzz/corpus/$name/." "$dir/corpus/"
    dict=""
    [ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
    fork=""
    [ "$workers" -gt 1 ] && fork="-fork=$workers"
    # Inputs no longer than a harness reads: the session takes its first
    # 2000 keys and number_text its first 16 values, so longer inputs
    # would only be mutated in bytes that never run.
    max_len=4096
    case "$name" in
        session) max_len=2000 ;;
        number_text) max_len=64 ;;
    esac
    status=0
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    "$build/fuzz/fuzz_$name" $fork -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="$dir/" $dict "$dir/corpus" >"$dir/log" 2>&1 || status=$?
    echo "$status" >"$dir/status"
}

# The executions of a run: the final statistics of a single process, or
# the last progress line ("#N: cov: ...") of a -fork run.
executions_of() {
    n="$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -n 1)"
    [ -n "$n" ] || n="$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$1" | tail -n 1)"
    echo "${n:-?}"
}

if [ "$jobs" -gt "$count" ]; then
    echo "Fuzzing:$ordered, ${seconds} s, all at once on $jobs jobs (-fork)"
    share=$((jobs / count))
    spare=$((jobs - share * count))
    for name in $ordered; do
        workers="$share"
        if [ "$spare" -gt 0 ]; then
            workers=$((workers + 1))
            spare=$((spare - 1))
        fi
        run_fuzzer "$name" "$workers" &
    done
    wait
else
    echo "Fuzzing:$ordered, ${seconds} s each, $jobs at once"
    running=0
    for name in $ordered; do
        run_fuzzer "$name" 1 &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait
            running=0
        fi
    done
    wait
fi

failed=0
for name in $ordered; do
    dir="$runs/$name"
    executions="$(executions_of "$dir/log")"
    if [ "$(cat "$dir/status")" -ne 0 ]; then
        failed=1
        echo "fuzz_$name FAILED (exit status $(cat "$dir/status")); input: $(ls "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* 2>/dev/null | head -n 1)"
        grep -E 'ERROR|fault:|runtime error|SUMMARY' "$dir/log" | head -n 10
    else
        echo "fuzz_$name: $executions executions, no fault"
    fi
done
[ "$failed" -eq 0 ] || exit 1

[ "$sessions" -gt 0 ] || exit 0
python3 tools/soak/soak.py --binary "$build/src/app/knifeedge" --texts "$build/tools/texts/knifeedge-texts" \
    --sessions "$sessions" --seed "$seed" \
    --jobs "$jobs" --timeout 10
