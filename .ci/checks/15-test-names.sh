#!/usr/bin/env bash
# Every test name fits a terminal. ctest pads each line of its output to
# the longest name, so one long name widens them all: a name of 75
# characters gives lines of about 120. Runs on the build that `make test`
# made.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/${PRESET:-default}
limit=75

names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -z "$names" ]; then
  echo "no tests listed in $build"
  exit 1
fi
long=$(awk -v limit="$limit" 'length($0) > limit { print length($0) ": " $0 }' <<<"$names")
if [ -n "$long" ]; then
  echo "test names longer than $limit characters:"
  echo "$long"
  exit 1
fi
echo "$(wc -l <<<"$names") test names, none longer than $limit characters"
