#!/bin/sh
# What a flood costs: 100 KB pasted into the gallery's full 30-character name
# field, in tmux, counted with strace: bell writes, reads and polls of the
# terminal. Usage: tools/flood.sh [GALLERY] [-p]   (-p: a bracketed paste)
set -eu
gallery=${1:-build/gallery}
flags=${2:-}
dir=$(mktemp -d)
sock=flood-$$
trap 'tmux -L $sock kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
head -c 102400 /dev/zero | tr '\0' x > "$dir/flood"
tmux -L $sock -f /dev/null new-session -d -x 80 -y 25 \
  "strace -o $dir/trace -e trace=openat,read,write,poll $gallery > $dir/out; sleep 30"
tmux -L $sock set -sg escape-time 10
sleep 1.5
tmux -L $sock send-keys -l "$(head -c 30 /dev/zero | tr '\0' n)"
sleep 0.5
tmux -L $sock load-buffer "$dir/flood"
tmux -L $sock paste-buffer $flags -t 0
prev=0
while :; do sleep 1; n=$(wc -l < "$dir/trace"); [ "$n" = "$prev" ] && break; prev=$n; done
tmux -L $sock send-keys Escape
sleep 1
fd=$(sed -n 's|^openat(.*"/dev/tty".* = \([0-9]*\)$|\1|p' "$dir/trace" | head -1)
fd=${fd:-0}
echo "bell writes: $(grep -cF "write($fd, \"\\7\", 1)" "$dir/trace" || true)"
echo "reads: $(grep -c "^read($fd," "$dir/trace" || true)"
echo "polls: $(grep -c '^poll(' "$dir/trace" || true)"
