#!/bin/sh
# Builds knifeedge and starts it.  Arguments are passed to the program.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages
# Only the program, in a build tree of its own: its tests and benchmarks
# need packages of their own, and the test command's tree keeps its options.
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_TESTS=OFF -DKNIFEEDGE_BENCHMARKS=OFF >/dev/null
cmake --build build-run --target knifeedge -j "$(nproc)"
exec build-run/src/app/knifeedge "$@"
