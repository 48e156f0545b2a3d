#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, starting from its seed corpus
# (every seed is run first, so a regression on a known case shows at
# once). New inputs go to fuzz/corpus-work/<target>/, a crashing input to
# fuzz/corpus-work/<target>-crash-..., the engine's log to
# fuzz/corpus-work/<target>.log. Fails when any target fails.
#
# usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)

failed=0
for target in integer_reader dialogue; do
  work="$root/fuzz/corpus-work/$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  # One process, one job: the machine's cores are shared.
  # Long enough inputs to cross the 255-character load buffer by mutation.
  if "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=30 \
       -max_len=1024 -dict="$root/fuzz/$target.dict" \
       -print_final_stats=1 -artifact_prefix="$work-" \
       "$work" "$root/fuzz/corpus/$target" >"$work.log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$work.log" | sed "s/^/fuzz: $target /"
  else
    failed=1
    echo "fuzz: $target FAILED; the end of its log:"
    tail -n 40 "$work.log"
  fi
done
exit $failed
