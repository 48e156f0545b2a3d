#!/usr/bin/env bash
# The whole test suite, end-to-end cases and hardening tests included, on
# the clang build with the address and undefined-behaviour sanitizers
# (preset asan-ubsan). A sanitizer report anywhere fails the check: every
# instrumented process writes its reports into one log folder instead of
# its standard error (which a test may capture, compare, or close), exits
# with a status of its own (86) that no expectation holds, and any report
# in the folder fails the check even when every test passed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/asan-ubsan
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan -j 2

# allow_user_segv_handler: the run-time's own fault handler replaces the
# sanitizer's, as it must for processor faults to become failures.
export ASAN_OPTIONS="log_path=$logs/asan:exitcode=86:detect_leaks=1:abort_on_error=0:allow_user_segv_handler=1"
export UBSAN_OPTIONS="log_path=$logs/ubsan:exitcode=86:halt_on_error=1:print_stacktrace=1"

status=0
ctest --test-dir "$build" --output-on-failure -j 2 || status=$?

# Tests that cannot work in this build skip themselves and say why.
grep -h -A1 ': Skipped$' "$build/Testing/Temporary/LastTest.log" 2>/dev/null |
  grep -v -e ': Skipped$' -e '^--$' | sort | uniq -c | sed 's/^/skipped in this build: /' || true

reports=$(find "$logs" -type f | sort)
if [ -n "$reports" ]; then
  echo "sanitizer reports:"
  for report in $reports; do
    echo "== $report"
    cat "$report"
  done
  status=1
fi
exit "$status"
