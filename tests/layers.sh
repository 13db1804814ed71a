#!/bin/sh
# No layer includes a header of a layer above it: the platform layer
# (screen/) none of the window system, the game or the shell, and the game
# none of the shell. Each include that breaks this is listed.
# Usage: layers.sh SOURCE
#        layers.sh --planted   the check itself: a tree with one upward
#                              include of each kind must fail on both
set -eu

# folder, then the folders it must not include
check() {
    dir=$1
    shift
    [ -d "$src/$dir" ] || return 0
    for up in "$@"; do
        grep -rnE --include='*.h' --include='*.cpp' \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*(velm/)?$up/" "$src/$dir" |
            sed "s|^$src/||; s|^|$dir/ reaches up into $up/: |" || true
    done
}

layers() {
    src=$1
    out=$( (check screen ui game shell; check game shell) )
    [ -z "$out" ] && return 0
    printf '%s\n' "$out" >&2
    return 1
}

if [ "${1:-}" = --planted ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/screen" "$tmp/game" "$tmp/shell" "$tmp/ui"
    printf '#include "screen/pc.h"\n#include "rect.h"\n' >"$tmp/screen/fine.cpp"
    printf '#include "ui/window.h"\n#include "screen/pc.h"\n' >"$tmp/game/fine.cpp"
    printf '#pragma once\n  #  include "../ui/window.h"\n' >"$tmp/screen/up.h"
    printf '#include <velm/game/game.h>\n' >"$tmp/screen/up.cpp"
    printf '#include "shell/shell.h"\n' >"$tmp/game/up.cpp"
    if err=$(layers "$tmp" 2>&1); then
        echo "layers.sh: the planted upward includes passed" >&2
        exit 1
    fi
    for want in "screen/up.h:2:" "screen/up.cpp:1:" "game/up.cpp:1:"; do
        case $err in
        *"$want"*) ;;
        *) echo "layers.sh: not caught: $want; said: $err" >&2; exit 1 ;;
        esac
    done
    case $err in
    *fine.cpp*) echo "layers.sh: a lawful include was listed: $err" >&2; exit 1 ;;
    esac
    exit 0
fi

layers "$1"
