#!/bin/sh
# Builds the two Debian packages, qz and libvelm-dev, in a build folder of
# their own (laid out for /usr) and prints their paths.
# Usage: tools/deb.sh [build-folder] [jobs]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-deb}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$src" -B "$out" -DQZ_TESTS=OFF -DQZ_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j "$jobs" >/dev/null
rm -f "$out"/*.deb
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/*.deb
