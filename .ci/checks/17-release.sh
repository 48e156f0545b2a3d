#!/usr/bin/env bash
# The suite built with g++ at the optimizer's highest level (preset
# release), beside the default build that `make test` ran: the optimizer's
# warnings and the tests that depend on what it does (processor faults,
# unwinding through inlined frames) are checked at -O3 as well as at -O2.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset release
cmake --build --preset release -j 2
ctest --preset release -j 2
