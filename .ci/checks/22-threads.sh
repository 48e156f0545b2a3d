#!/usr/bin/env bash
# The tests about threads on the clang build with the thread sanitizer
# (preset tsan): every test whose name (executable.Suite.Name) says
# "thread" or "Thread", in the executable's, the suite's or the test's own
# part. A sanitizer report anywhere fails the check: every instrumented
# process writes its reports into one log folder instead of its standard
# error (which a test may capture, compare, or close), exits with a status
# of its own (66) that no expectation holds, and any report in the folder
# fails the check even when every test passed. So does a selection that
# finds no test at all.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/tsan
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

cmake --preset tsan
cmake --build --preset tsan -j 2

# report_signal_unsafe=0: the run-time's fault handler leaves itself by a
# raise, so the sanitizer's count of the handlers a thread is inside never
# goes down again, and every allocation that thread makes afterwards, the
# raise's own first, would be reported as a call that is unsafe in a signal
# handler. Data races and lock-order inversions are reported as ever.
export TSAN_OPTIONS="log_path=$logs/tsan:exitcode=66:halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0"

status=0
ctest --test-dir "$build" --output-on-failure -j 2 -R '[Tt]hread' --no-tests=error || status=$?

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
