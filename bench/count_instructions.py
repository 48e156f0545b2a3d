#!/usr/bin/env python3
"""Instructions per number of each case of number_io_bench, counted by
valgrind's callgrind, and the goals of make bench judged on them: exact and
repeatable, so that a busy machine gives the same verdict as a quiet one.

Each case runs alone under callgrind for one iteration; what is counted is
everything inside the case's benchmark function (the timed loop, plus the
opening of its file and, for the writers, the final check of the written
file, which add about 1% to a million numbers). The cases run --jobs at a
time, each from a copy of the program in a folder of its own.

    python3 bench/count_instructions.py build/bench/bench/number_io_bench
    python3 bench/count_instructions.py --jobs 2 --wall build/bench/number_io.json \\
        build/bench/bench/number_io_bench

With --wall, the ratio of the wall-time medians of the same cases, from
the JSON file of a timed run, is printed beside each ratio, for
information. The ratios and their goals are in goals.py. Exit status 1 when
a goal is missed, 2 when a case cannot be counted.
"""
import argparse
import json
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from callgrind import total_instructions
from goals import CASES, SECTIONS
from ratios import read_report


def count(program, case, work):
    """Instructions per number of one case; exits with status 2 when the
    case does not run cleanly. The program draws its number files beside
    itself at each start, so each case runs a copy of it in a folder of its
    own: cases counted at the same time do not write over each other's
    files."""
    folder = work / re.sub(r"\W", "_", case)
    folder.mkdir()
    copy = folder / program.name
    shutil.copy2(program, copy)
    out_file = folder / "callgrind.out"
    completed = subprocess.run(
        ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", "--collect-atstart=no",
         "--toggle-collect=benchmark::internal::LambdaBenchmark*", str(copy),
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
    parser.add_argument("--jobs", type=int, default=1, help="cases counted at a time")
    parser.add_argument("--wall", metavar="JSON", help="a timed run's JSON file, for its ratios")
    args = parser.parse_args()
    if not shutil.which("valgrind"):
        print("count_instructions: valgrind is not installed (apt-get install valgrind)",
              file=sys.stderr)
        return 2

    wall = {}
    if args.wall:
        _, per_number, _ = read_report(args.wall)
        wall = {name: statistics.median(times) for name, times in per_number.items()}

    print(f"counting the instructions of {len(CASES)} cases under callgrind, {args.jobs} at a time")
    with tempfile.TemporaryDirectory() as temporary, ThreadPoolExecutor(args.jobs) as pool:
        counts = pool.map(lambda case: count(Path(args.program), case, Path(temporary)), CASES)
        per_number = dict(zip(CASES, counts))
    for case in CASES:
        print(f"{case:<34}{per_number[case]:>9.1f} instructions/number")

    missed = []
    width = max(len(ratio.label) for _, ratios in SECTIONS for ratio in ratios) + 1
    for title, ratios in SECTIONS:
        print(f"\n{title}:{'':<{width - len(title) - 1}}{'instructions':>14}  {'goal':<9}{'verdict':<13}"
              + ("wall time (information)" if wall else ""))
        for ratio in ratios:
            value = per_number[ratio.top] / per_number[ratio.bottom]
            met = ratio.met(value)
            verdict = "" if met is None else ("goal met" if met else "GOAL MISSED")
            if met is False:
                missed.append(ratio.label)
            beside = ""
            if wall:
                beside = (f"{wall[ratio.top] / wall[ratio.bottom]:7.2f}"
                          if ratio.top in wall and ratio.bottom in wall else "    n/a")
            print(f"  {ratio.label:<{width}}{value:12.3f}  {ratio.goal_text():<9}{verdict:<13}{beside}")

    if missed:
        print(f"\nverdict: {len(missed)} goal(s) missed: {', '.join(missed)}")
        return 1
    print("\nverdict: every goal met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
