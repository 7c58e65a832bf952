#!/bin/sh
# Builds everything and runs every test: once in an optimised build, once
# with AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzzers and
# the random-session soak, and the program as a web page in Chromium.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_test_packages
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIFEEDGE_TESTS=ON -DKNIFEEDGE_BENCHMARKS=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKNIFEEDGE_SANITIZE=ON \
      -DKNIFEEDGE_WITH_SDL=OFF -DKNIFEEDGE_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")

# The Debian package: its contents, lintian, the menu entry, the AppStream
# metadata and the manual page.
scripts/package-test.sh

# Fuzzers and the random-session soak, each bounded in time.
scripts/fuzz.sh

# The program as a web page, typed in headless Chromium.
scripts/web-test.sh

echo "All tests passed."
