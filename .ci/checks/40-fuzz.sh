#!/usr/bin/env bash
# Bounded fuzz runs: every seed is replayed first, so a regression on the
# seed corpus fails here; then each target explores for the time given.
set -euo pipefail
make fuzz FUZZ_SECONDS="${FUZZ_SECONDS:-30}"
