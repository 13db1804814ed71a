#!/bin/sh
# The two Debian packages: their files (all root's, with the right modes),
# their control fields, and, unpacked into a scratch root, a game that runs,
# a library that a program builds against with pkg-config, and the
# examples it carries, built from where they lie and their tests run.
# Usage: deb.sh DEB-FOLDER SOURCE VERSION GAME-VERSION
set -eu
. "$(dirname "$0")/lib.sh"
debs=$1 src=$2 version=$3 gameversion=$4
arch=$(dpkg --print-architecture)
ma=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
game=$debs/qz_${version}_$arch.deb
dev=$debs/libvelm-dev_${version}_$arch.deb
[ -f "$game" ] || fail "no $game"
[ -f "$dev" ] || fail "no $dev"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# contents DEB: "mode owner path" for every regular file.
contents() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $2, $6 }' | sort -k3
}
check_files() {
    contents "$1" >"$tmp/contents"
    awk '{ print $3 }' "$tmp/contents" | sed 's|VelmTargets-[a-z]*\.cmake$|VelmTargets-CONFIG.cmake|' >"$tmp/actual"
    sort "$2" >"$tmp/expected"
    same_list "$(basename "$1")" "$tmp/expected" "$tmp/actual"
    awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$tmp/contents" >&2 ||
        fail "$(basename "$1"): files not owned by root"
    awk '($3 ~ /^usr\/games\// && $1 != "-rwxr-xr-x") || ($3 !~ /^usr\/games\// && $1 != "-rw-r--r--") { print; bad = 1 }
        END { exit bad }' "$tmp/contents" >&2 || fail "$(basename "$1"): files with the wrong mode"
}

printf '%s\n' usr/games/qz usr/share/doc/qz/README.md usr/share/doc/qz/copyright usr/share/doc/qz/changelog.gz \
    usr/share/lintian/overrides/qz usr/share/man/man6/qz.6.gz >"$tmp/game.list"
check_files "$game" "$tmp/game.list"
{
    printf "usr/lib/$ma/%s\n" libvelm.a libvelm_testkit.a pkgconfig/velm.pc pkgconfig/velm-testkit.pc \
        cmake/Velm/VelmConfig.cmake cmake/Velm/VelmConfigVersion.cmake cmake/Velm/VelmTargets.cmake \
        cmake/Velm/VelmTargets-CONFIG.cmake
    [ ! -f "$src/docs/library.md" ] || echo usr/share/doc/libvelm-dev/library.md
    echo usr/share/doc/libvelm-dev/NEWS
    printf 'usr/share/doc/libvelm-dev/%s\n' copyright changelog.gz
    example_files "$src" | sed 's|^|usr/share/doc/libvelm-dev/|'
    tree_headers "$src" | sed 's|^|usr/include/velm/|'
} >"$tmp/dev.list"
check_files "$dev" "$tmp/dev.list"

# field DEB NAME: the control field's value, continuation lines included.
field() { dpkg-deb -f "$1" "$2"; }
check_control() {
    deb=$1 name=$2 section=$3
    what=$(basename "$deb")
    [ "$(field "$deb" Package)" = "$name" ] || fail "$what: Package is not $name"
    [ "$(field "$deb" Version)" = "$version" ] || fail "$what: Version is not $version"
    [ "$(field "$deb" Architecture)" = "$arch" ] || fail "$what: Architecture is not $arch"
    [ "$(field "$deb" Section)" = "$section" ] || fail "$what: Section is not $section"
    [ "$(field "$deb" Priority)" = optional ] || fail "$what: Priority is not optional"
    field "$deb" Maintainer | grep -Eqx '[^<>]+ <[^<>@ ]+@[^<>@ ]+>' || fail "$what: Maintainer is not 'Name <address>'"
    # Debian style: a synopsis under 80 columns without a closing full stop,
    # then paragraphs indented one blank, an empty line written " .".
    field "$deb" Description >"$tmp/desc"
    synopsis=$(head -n 1 "$tmp/desc")
    [ -n "$synopsis" ] && [ ${#synopsis} -lt 80 ] || fail "$what: synopsis empty or too long"
    case $synopsis in *.) fail "$what: the synopsis ends with a full stop" ;; esac
    [ "$(wc -l <"$tmp/desc")" -ge 3 ] || fail "$what: no long description"
    tail -n +2 "$tmp/desc" | grep -vq '^ [^ ]' && fail "$what: a description line is not indented by one blank or is empty"
    true
}
check_control "$game" qz games
check_control "$dev" libvelm-dev libdevel

# The game is linked statically, so it needs no other package; a game that
# needed shared libraries would have to say so.
dpkg -x "$game" "$tmp/root"
dpkg -x "$dev" "$tmp/root"
needed=$(readelf -d "$tmp/root/usr/games/qz" 2>/dev/null | grep -c NEEDED || true)
depends=$(field "$game" Depends)
if [ "$needed" -eq 0 ]; then
    [ -z "$depends" ] || fail "qz is static but Depends: $depends"
else
    echo "$depends" | grep -q libc6 || fail "qz needs shared libraries but Depends: $depends"
fi
field "$dev" Depends | grep -q 'libstdc++' || fail "libvelm-dev does not depend on the C++ library's headers"

about=$("$tmp/root/usr/games/qz" -A </dev/null) || fail "qz -A failed in the unpacked root"
echo "$about" | grep -q "^Version $gameversion " || fail "qz -A does not print Version $gameversion: $about"
gzip -dc "$tmp/root/usr/share/man/man6/qz.6.gz" | grep -q "Qz $gameversion" || fail "the manual page is not of version $gameversion"
"$(dirname "$0")/hello.sh" pkgconfig "$tmp/root/usr/lib/$ma/pkgconfig" >/dev/null ||
    fail "examples/hello does not build against the unpacked libvelm-dev"
grep -q "^$version" "$tmp/root/usr/share/doc/libvelm-dev/NEWS" || fail "NEWS has no section for $version"
"$(dirname "$0")/examples.sh" "$tmp/root/usr" "$tmp/root/usr/share/doc/libvelm-dev/examples" >/dev/null ||
    fail "the examples of the unpacked libvelm-dev do not build from their place"

# Each package's copyright file is machine-readable and holds the licence of
# LICENSE word for word; its changelog is compressed without a name or a
# time, and its latest entry is this version.
licence_body() { sed -n '/^Permission/,$p' "$src/LICENSE"; }
for pkg in qz libvelm-dev; do
    doc=$tmp/root/usr/share/doc/$pkg
    [ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "$pkg: copyright is not in the machine-readable format"
    grep -qx 'Copyright: 2026 the Qz developers' "$doc/copyright" || fail "$pkg: copyright does not name the Qz developers"
    grep -qx 'Files: \*' "$doc/copyright" && grep -qx 'License: Expat' "$doc/copyright" ||
        fail "$pkg: copyright does not put every file under the Expat (MIT) licence"
    sed -n '/^ Permission/,$p' "$doc/copyright" | sed 's/^ //; s/^\.$//' >"$tmp/licence"
    licence_body | diff -u - "$tmp/licence" >&2 || fail "$pkg: the licence in copyright is not LICENSE's"
    gzip -t "$doc/changelog.gz" || fail "$pkg: changelog.gz is not gzip"
    [ "$(od -An -tu4 -j4 -N4 "$doc/changelog.gz" | tr -d ' ')" = 0 ] || fail "$pkg: changelog.gz keeps a time (gzip -n)"
    gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^qz ($version) " || fail "$pkg: the changelog's latest entry is not $version"
done
