#!/bin/sh
# Every place that names the library's version names this one: the README's
# and the guide's find_package and package names, the examples' CMake
# files, NEWS's latest section, and the staged pkg-config files and CMake
# package version file. (The game keeps its own; tests/compat keeps 1.01's.)
# Usage: version.sh SOURCE STAGE LIBDIR VERSION
set -eu
. "$(dirname "$0")/lib.sh"
src=$1 stage=$2 libdir=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$src"
grep -Eo 'find_package\(Velm [0-9.]+' README.md docs/library.md examples/hello/CMakeLists.txt \
    docs/examples/*/CMakeLists.txt >"$tmp/named" || true
grep -Eo '(qz|libvelm-dev)_[0-9.]+_' README.md >>"$tmp/named" || true
[ "$(wc -l <"$tmp/named")" -ge 6 ] || { cat "$tmp/named" >&2; fail "fewer places name the version than expected"; }
grep -Ev "[ _]${version}_?\$" "$tmp/named" >"$tmp/other" || true
[ ! -s "$tmp/other" ] || { cat "$tmp/other" >&2; fail "a version other than $version is named"; }
latest=$(grep -Em 1 '^[0-9]+\.[0-9]+$' NEWS)
[ "$latest" = "$version" ] || fail "NEWS's latest section is $latest, not $version"
for pc in velm velm-testkit; do
    v=$(PKG_CONFIG_LIBDIR="$stage/$libdir/pkgconfig" pkg-config --modversion "$pc") || fail "pkg-config $pc"
    [ "$v" = "$version" ] || fail "$pc.pc says $v, not $version"
done
grep -q "^set(PACKAGE_VERSION \"$version\")" "$stage/$libdir/cmake/Velm/VelmConfigVersion.cmake" ||
    fail "VelmConfigVersion.cmake is not of version $version"
