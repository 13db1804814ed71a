#!/bin/sh
# Runs every fuzz target for SECONDS (default 60): first over its kept
# regression inputs, then fuzzing a temporary copy of its seed corpus (the
# seeds in the tree are never changed). Exits non-zero on any finding; the
# inputs that crashed or hung are kept under BUILD/fuzz-findings/<target>/.
#
#   fuzz/run.sh build-fuzz 60
set -u
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
findings="$build/fuzz-findings"
status=0
ran=0

for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  target=$(basename "$exe")
  name=${target#fuzz_}
  ran=$((ran + 1))
  out="$findings/$name"
  rm -rf "$out"
  mkdir -p "$out"

  regress="$here/regressions/$name"
  if [ -d "$regress" ]; then
    for input in "$regress"/*; do
      [ -f "$input" ] || continue
      if ! "$exe" -runs=1 "$input" >"$out/regression.log" 2>&1; then
        echo "FAIL $target: kept regression input $(basename "$input") still fails"
        grep -E '^(FINDING|INPUT|==[0-9]+==ERROR)|runtime error' "$out/regression.log" | sed 's/^/   /'
        cp "$out/regression.log" "$out/regression-$(basename "$input").log"
        status=1
      fi
    done
    rm -f "$out/regression.log"
  fi

  work=$(mktemp -d)
  if [ -d "$here/corpus/$name" ]; then cp -R "$here/corpus/$name/." "$work/"; fi
  echo "== $target: fuzzing for ${seconds}s"
  # A fixed seed makes a run repeatable: the same inputs in the same order,
  # only as far as the time allows. FUZZ_SEED=0 lets libFuzzer pick one.
  "$exe" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/" "$work" >"$out/fuzz.log" 2>&1
  rc=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$out/fuzz.log" | sed 's/^/   /'
  if [ $rc -ne 0 ] || ls "$out" | grep -qE '^(crash|leak|timeout|oom)-'; then
    echo "FAIL $target (exit $rc); inputs kept in $out:"
    ls "$out" | grep -E '^(crash|leak|timeout|oom)-' | sed 's/^/   /'
    grep -m3 -E '^(FINDING|INPUT|==[0-9]+==ERROR)|runtime error' "$out/fuzz.log" | sed 's/^/   /'
    status=1
  fi
  rm -rf "$work"
done

if [ $ran -eq 0 ]; then
  echo "no fuzz targets under $build/fuzz (configure with -DQZ_FUZZ=ON and build first)" >&2
  exit 1
fi
[ $status -eq 0 ] && echo "fuzzing: no findings in $ran targets"
exit $status
