#!/bin/sh
# The staged install holds exactly the files it should: the game, its page
# and README, the library and kit with every header of the tree, the CMake
# package and the pkg-config files, the guide with its examples, NEWS, and
# the licence beside each part's documents.
# Usage: files.sh SOURCE STAGE [LIBDIR]
set -eu
. "$(dirname "$0")/lib.sh"
src=$1 stage=$2 libdir=${3:-lib}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
    # The library folder is the build's (lib, or Debian's multiarch one
    # when the build was configured for /usr).
    sed "s|^lib/|$libdir/|" <<'LIST'
bin/qz
lib/cmake/Velm/VelmConfig.cmake
lib/cmake/Velm/VelmConfigVersion.cmake
lib/cmake/Velm/VelmTargets-CONFIG.cmake
lib/cmake/Velm/VelmTargets.cmake
lib/libvelm.a
lib/libvelm_testkit.a
lib/pkgconfig/velm-testkit.pc
lib/pkgconfig/velm.pc
share/doc/qz/LICENSE
share/doc/qz/README.md
share/man/man6/qz.6
LIST
    tree_headers "$src" | sed 's|^|include/velm/|'
    [ ! -f "$src/docs/library.md" ] || echo share/doc/velm/library.md
    echo share/doc/velm/NEWS
    echo share/doc/velm/LICENSE
    example_files "$src" | sed 's|^|share/doc/velm/|'
} | sort >"$tmp/expected"
(cd "$stage" && find . -type f -o -type l) | sed 's|^\./||; s|VelmTargets-[a-z]*\.cmake$|VelmTargets-CONFIG.cmake|' \
    | sort >"$tmp/actual"
same_list "staged install" "$tmp/expected" "$tmp/actual"
[ -x "$stage/bin/qz" ] || fail "bin/qz is not executable"
