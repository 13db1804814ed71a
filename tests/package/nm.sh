#!/bin/sh
# The installed library holds nothing of the game or the shell: every symbol
# it defines for others lies in namespace velm, it defines no main, and it
# neither defines nor calls anything that the game's own library defines.
# Usage: nm.sh LIBVELM.A LIBQZGAME.A
set -eu
. "$(dirname "$0")/lib.sh"
lib=$1 game=$2
[ -f "$lib" ] || fail "no $lib"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Strong definitions only: weak ones are inline functions and templates that
# any object may emit.
strong() { nm -g --defined-only "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRG]$/ { print $3 }' | sort -u; }

strong "$lib" >"$tmp/lib"
[ -s "$tmp/lib" ] || fail "$lib defines nothing"
grep -qx main "$tmp/lib" && fail "$lib defines main"
c++filt <"$tmp/lib" | grep -Ev '^((vtable|typeinfo|typeinfo name|VTT|guard variable) for |(non-)?virtual thunk to )*velm::' \
    >"$tmp/outside" || true
if [ -s "$tmp/outside" ]; then
    cat "$tmp/outside" >&2
    fail "$lib defines symbols outside namespace velm"
fi

strong "$game" >"$tmp/game"
[ -s "$tmp/game" ] || fail "$game defines nothing"
nm -g "$lib" | awk '{ print $NF }' | sort -u | comm -12 - "$tmp/game" >"$tmp/shared"
if [ -s "$tmp/shared" ]; then
    c++filt <"$tmp/shared" >&2
    fail "$lib holds or calls symbols of the game or the shell"
fi
