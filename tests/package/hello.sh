#!/bin/sh
# Builds examples/hello the three ways a programmer may, and runs its test:
#   hello.sh cmake PREFIX         find_package(Velm) under an installed prefix
#   hello.sh pkgconfig PCDIR      the README's one-line builds, with pkg-config
#   hello.sh subdirectory TREE    add_subdirectory of a source tree, GoogleTest out of reach
# A third argument names another copy of it (1.01's, under tests/compat).
set -eu
. "$(dirname "$0")/lib.sh"
mode=$1 where=$(cd "$2" && pwd)
example=$(cd "${3:-$(dirname "$0")/../../examples/hello}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case $mode in
cmake)
    cmake -S "$example" -B "$tmp/build" -DCMAKE_PREFIX_PATH="$where" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log" >&2; fail "configure"; }
    # A velm installed elsewhere on the machine must not stand in for this one.
    found=$(sed -n 's/^Velm_DIR:PATH=//p' "$tmp/build/CMakeCache.txt")
    case $found in "$where"/*) ;; *) fail "find_package found velm at $found, not under $where" ;; esac
    ;;
subdirectory)
    cmake -S "$example" -B "$tmp/build" -DVELM_SOURCE_DIR="$where" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "configure"; }
    ;;
pkgconfig)
    cp "$example"/*.cpp "$example"/*.h "$tmp"
    grep '^    c++ ' "$example/README.md" >"$tmp/lines"
    [ "$(wc -l <"$tmp/lines")" -eq 2 ] || fail "the README does not show the two one-line builds"
    (cd "$tmp" && PKG_CONFIG_LIBDIR=$where sh -eu lines) || fail "a one-line build of the README failed"
    "$tmp/hello_test" || fail "hello_test built with pkg-config"
    exit 0
    ;;
*) fail "no mode $mode" ;;
esac
cmake --build "$tmp/build" -j 2 >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "build"; }
(cd "$tmp/build" && ctest --output-on-failure) || fail "hello_test built with $mode"
