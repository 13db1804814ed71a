#!/bin/sh
# Runs every GoogleTest binary of a build folder whole, in one process and
# in a shuffled order, as ctest (one test a process) never does: a test that
# leans on what an earlier one left behind, or on a reset only its own
# process gave it, fails here. Prints "N passed, N failed" (binaries) and
# exits non-zero on any failure; each failure's output is kept beside it.
#
#   tools/run_whole.sh BUILD [JOBS] [SEED]
#
# SEED (1 to 99999; default one from the clock) orders the tests; a failure
# names it, so that the same order can be run again.
set -u
build=${1:?usage: run_whole.sh BUILD [JOBS] [SEED]}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
seed=${3:-$(( $(date +%s) % 99999 + 1 ))}
logs="$build/run-whole"
rm -rf "$logs"
mkdir -p "$logs"

# A binary ctest learned its tests from has an include file beside it.
list=$(find "$build" -name '*\[1\]_include.cmake' | sed 's/\[1\]_include\.cmake$//' | sort)
[ -n "$list" ] || { echo "run_whole.sh: no test binaries under $build" >&2; exit 1; }

# One line per binary: "ok NAME" or "FAIL NAME".
printf '%s\n' $list | xargs -P "$jobs" -I{} sh -c '
  exe=$1 logs=$2 seed=$3
  name=$(basename "$exe")
  if [ ! -x "$exe" ]; then echo "FAIL $name (not built)"; exit 0; fi
  # From the folder ctest runs it in; a hang fails as ctest would fail it.
  if (cd "$(dirname "$exe")" &&
      timeout 600 "./$name" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
      >"$logs/$name.log" 2>&1; then
    echo "ok $name"
    rm -f "$logs/$name.log"
  else
    echo "FAIL $name"
  fi' sh {} "$logs" "$seed" >"$logs/summary"

passed=$(grep -c '^ok ' "$logs/summary")
failed=$(grep -c '^FAIL ' "$logs/summary")
grep '^FAIL ' "$logs/summary" | while read -r _ name _; do
  echo "FAIL $name (seed $seed, output in $logs/$name.log)"
  grep -E '^\[  FAILED  \]|Failure|ERROR|FINDING' "$logs/$name.log" 2>/dev/null | head -8 | sed 's/^/   /'
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
