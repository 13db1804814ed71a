#!/bin/sh
# Every installed header compiles on its own as <velm/...> with only the
# prefix's include folder on the path, and none of them leaves a macro
# behind in the program that includes it.
# Usage: headers.sh STAGE [compiler]
set -eu
. "$(dirname "$0")/lib.sh"
stage=$(cd "$1" && pwd)
cxx=${2:-c++}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
inc=$stage/include
(cd "$inc" && find velm -name '*.h' | sort) >"$tmp/headers"
[ -s "$tmp/headers" ] || fail "no headers under $inc/velm"
: >"$tmp/all.cpp"
while read -r h; do
    echo "#include <$h>" >"$tmp/one.cpp"
    echo "#include <$h>" >>"$tmp/all.cpp"
    "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I "$inc" "$tmp/one.cpp" ||
        fail "<$h> does not compile on its own"
done <"$tmp/headers"
# -dD keeps each #define where it was made; the line markers say in which file.
"$cxx" -std=c++20 -E -dD -I "$inc" "$tmp/all.cpp" | awk -v dir="$inc/velm/" '
    /^# [0-9]+ "/ { file = $3; gsub(/"/, "", file); next }
    /^#define / && index(file, dir) == 1 { print file ": " $0; bad = 1 }
    END { exit bad }' >&2 || fail "a public header defines a macro"
