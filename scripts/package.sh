#!/bin/sh
# Builds the Debian package knifeedge_VERSION_ARCH.deb with CPack in
# build-package (optimised as the tests build it, installed under /usr,
# stripped), its dependencies read off the binaries by dpkg-shlibdeps.
# Prints the path of the package on its last line.
#
#   scripts/package.sh && sudo apt install ./build-package/knifeedge_*.deb
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_package_tools
build="${PACKAGE_BUILD_DIR:-build-package}"
jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DKNIFEEDGE_TESTS=OFF -DKNIFEEDGE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/knifeedge_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/knifeedge_*.deb
