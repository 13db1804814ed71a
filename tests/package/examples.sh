#!/bin/sh
# The installed examples build from where they lie, against the installed
# library, and pass their tests: what a programmer who found them does.
# Usage: examples.sh PREFIX EXAMPLES-FOLDER
set -eu
. "$(dirname "$0")/lib.sh"
prefix=$(cd "$1" && pwd) examples=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for name in hello first todo; do
    [ -f "$examples/$name/CMakeLists.txt" ] || fail "no examples/$name/CMakeLists.txt"
    cmake -S "$examples/$name" -B "$tmp/$name" -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log" >&2; fail "$name: configure"; }
    found=$(sed -n 's/^Velm_DIR:PATH=//p' "$tmp/$name/CMakeCache.txt")
    case $found in "$prefix"/*) ;; *) fail "$name: find_package found velm at $found, not under $prefix" ;; esac
    cmake --build "$tmp/$name" -j 2 >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "$name: build"; }
    (cd "$tmp/$name" && ctest --output-on-failure) >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "$name: its tests"; }
done
# The to-do list's test is there to be run, not left out for want of GoogleTest.
[ -x "$tmp/todo/todo_test" ] || fail "todo_test was not built"
