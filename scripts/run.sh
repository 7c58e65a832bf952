#!/bin/sh
# Builds knifeedge and starts it.  Arguments are passed to the program.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages
# Only the program: its tests and benchmarks need packages of their own.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_TESTS=OFF -DKNIFEEDGE_BENCHMARKS=OFF >/dev/null
cmake --build build --target knifeedge -j "$(nproc)"
exec build/src/app/knifeedge "$@"
