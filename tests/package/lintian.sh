#!/bin/sh
# Lintian finds no error in either Debian package; its warnings are shown
# but pass. An override a package carries is a choice said there.
# Usage: lintian.sh DEB-FOLDER VERSION
#        lintian.sh --planted DEB-FOLDER VERSION   libvelm-dev without its
#            copyright file must fail, so the check is seen to bite
set -eu
. "$(dirname "$0")/lib.sh"
planted=0
[ "$1" != --planted ] || { planted=1; shift; }
debs=$1 version=$2
arch=$(dpkg --print-architecture)
command -v lintian >/dev/null || fail "lintian is not installed (tools/deps.sh installs it)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# check DEB: lintian's errors fail it (so does lintian failing to run).
check() {
    out=$(lintian --fail-on error --tag-display-limit 0 "$1" 2>&1) || {
        echo "$out" | grep -v 'running with root' >&2
        return 1
    }
    ! echo "$out" | grep '^E: ' >&2 || return 1
    echo "$out" | grep '^W: ' >&2 || true
}

if [ $planted = 1 ]; then
    dpkg-deb -R "$debs/libvelm-dev_${version}_$arch.deb" "$tmp/pkg"
    rm "$tmp/pkg/usr/share/doc/libvelm-dev/copyright"
    dpkg-deb --root-owner-group -b "$tmp/pkg" "$tmp/libvelm-dev_${version}_$arch.deb" >/dev/null
    if check "$tmp/libvelm-dev_${version}_$arch.deb" 2>"$tmp/log"; then
        fail "lintian passed a package without its copyright file"
    fi
    grep -q '^E: libvelm-dev: no-copyright-file' "$tmp/log" || { cat "$tmp/log" >&2; fail "no error for the missing copyright file"; }
    exit 0
fi
for name in qz libvelm-dev; do
    deb=$debs/${name}_${version}_$arch.deb
    [ -f "$deb" ] || fail "no $deb"
    check "$deb" || fail "lintian finds errors in $(basename "$deb")"
done
