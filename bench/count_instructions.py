#!/usr/bin/env python3
"""Instructions per number of each case of number_io_bench, counted by
valgrind's callgrind: exact and repeatable, so they can be compared on a
busy machine where wall times cannot.

Each case runs alone under callgrind for one iteration; what is counted is
everything inside the case's benchmark function (the timed loop, plus the
opening of its file and, for the writers, the final check of the written
file, which add about 1% to a million numbers).

    python3 bench/count_instructions.py build/bench/bench/number_io_bench

Exit status 1 when a goal is missed: a file opened by name costs more than
5% more instructions per number than the same work through a record over
the benchmark's own stream, get from a string more than from_chars over the
same text, put into a buffer more than 1.1 times to_chars, or an unsigned
64-bit get or put through a file more than 1.1 times the signed one.
"""
import argparse
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from callgrind import total_instructions

CASES = ["read/get", "read/fscanf", "read/getc_unlocked_loop", "read/from_chars_in_memory",
         "write/put_new_line", "write/put", "write/fprintf_d_newline", "write/fprintf_d",
         "write/to_chars_fwrite_newline", "read/get_named_file", "write/put_new_line_named_file",
         "memory/get", "memory/put", "memory/to_chars", "read/get_int64", "read/get_uint64",
         "write/put_int64", "write/put_uint64"]
RATIOS = [("fscanf / get", "read/fscanf", "read/get"),
          ("get / getc_unlocked loop", "read/get", "read/getc_unlocked_loop"),
          ("get / from_chars in memory", "read/get", "read/from_chars_in_memory"),
          ("fprintf(\"%d\\n\") / put+new_line", "write/fprintf_d_newline", "write/put_new_line"),
          ("fprintf(\"%d\") / put", "write/fprintf_d", "write/put"),
          ("put+new_line / to_chars+fwrite", "write/put_new_line", "write/to_chars_fwrite_newline")]
# Ratios with a goal, stated in instructions because the wall times of the
# named files include what the kernel does on a reset (emptying the file
# written), which the case over the benchmark's own stream does not do: a
# file that the layer opened costs at most 5% more per number.
GOALS = [("get, named file / get", "read/get_named_file", "read/get", 1.05),
         ("put+new_line, named file / put+new_line", "write/put_new_line_named_file",
          "write/put_new_line", 1.05),
         # In memory there is no stream on either side: the conversions alone.
         ("get in memory / from_chars in memory", "memory/get", "read/from_chars_in_memory", 1.0),
         ("put into a buffer / to_chars", "memory/put", "memory/to_chars", 1.1),
         # Each width's numbers uniform over its range, about as many
         # characters per number: the unsigned 64-bit ones through a file
         # cost at most 10% more than the signed ones.
         ("get uint64 / get int64", "read/get_uint64", "read/get_int64", 1.10),
         ("put uint64 / put int64", "write/put_uint64", "write/put_int64", 1.10)]


def count(program, case, work):
    out_file = work / "callgrind.out"
    completed = subprocess.run(
        ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", "--collect-atstart=no",
         "--toggle-collect=benchmark::internal::LambdaBenchmark*", str(program),
         f"--benchmark_filter=^{re.escape(case)}/", "--benchmark_min_time=0",
         "--benchmark_format=json"],
        capture_output=True, text=True, check=False)
    if completed.returncode != 0:
        sys.exit(f"count_instructions: {case} failed:\n{completed.stderr[-2000:]}")
    entries = [entry for entry in json.loads(completed.stdout)["benchmarks"]
               if entry.get("run_type", "iteration") == "iteration"]
    if len(entries) != 1 or entries[0].get("error_occurred"):
        sys.exit(f"count_instructions: {case} did not run cleanly: {entries}")
    total = total_instructions(out_file.read_text(errors="replace"))
    if total is None:
        sys.exit(f"count_instructions: no instruction total in the profile of {case}")
    return total / (entries[0]["iterations"] * entries[0]["numbers"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the number_io_bench executable")
    args = parser.parse_args()
    per_number = {}
    with tempfile.TemporaryDirectory() as temporary:
        for case in CASES:
            per_number[case] = count(Path(args.program), case, Path(temporary))
            print(f"{case:<34}{per_number[case]:>9.1f} instructions/number", flush=True)
    print()
    for label, top, bottom in RATIOS:
        print(f"  {label:<36}{per_number[top] / per_number[bottom]:7.2f}")
    missed = []
    for label, top, bottom, goal in GOALS:
        ratio = per_number[top] / per_number[bottom]
        verdict = "goal met" if ratio <= goal else "GOAL MISSED"
        print(f"  {label:<44}{ratio:7.3f}   (goal <= {goal}) {verdict}")
        if ratio > goal:
            missed.append(label)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
