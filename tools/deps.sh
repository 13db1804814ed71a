#!/bin/sh
# Installs what building and testing need, when it is missing.
# libutf8proc-dev: its static library is built into velm (no runtime package).
# As root it uses apt-get; otherwise it says exactly what to install.
set -u
# libclang-rt-14-dev for the tests too: its FuzzedDataProvider.h lets the
# fuzz targets' kept inputs replay under g++.
need="cmake g++ make libutf8proc-dev libgtest-dev libvterm-dev libclang-rt-14-dev tmux screen strace groff-base pkgconf dpkg-dev file lintian"
case "${1:-}" in
  --fuzz) need="$need clang" ;;
  --bench) need="$need libbenchmark-dev valgrind" ;;
  --all) need="$need clang libbenchmark-dev valgrind" ;;
esac
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing:$missing"
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
    echo "apt-get could not install:$missing" >&2; exit 1; }
  exit 0
fi
echo "Missing packages:$missing" >&2
echo "Install them with: sudo apt-get install$missing" >&2
exit 1
