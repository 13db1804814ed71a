#!/bin/sh
# The manual page renders without a single warning, and it describes every
# option that the program's own usage text lists.
# Usage: man.sh PAGE QZ
set -eu
. "$(dirname "$0")/lib.sh"
page=$1 qz=$2
warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
# An unknown option makes the program print its usage text, options included.
options=$("$qz" -: </dev/null | sed -n 's/^  -\([A-Za-z]\)  .*/\1/p')
[ -n "$options" ] || fail "$qz printed no options in its usage text"
for o in $options; do
    grep -qx ".B \\\\-$o" "$page" || fail "the page does not describe -$o"
done
