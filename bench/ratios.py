#!/usr/bin/env python3
"""Nanoseconds per number of the number benchmarks, from the JSON file that
number_io_bench writes with --benchmark_out=FILE --benchmark_out_format=json.

For each case it takes the median over the repetitions of the wall time per
iteration, divides it by the numbers handled per iteration, and prints the
nanoseconds per number with their spread, for information: wall times
drift on a busy machine, so the goals are judged on instructions
(count_instructions.py, which prints these figures' ratios beside its own).
Exit status 1 when a case stopped with an error (its output or its reading
was wrong). The figures are drawn as a chart too, an SVG beside the JSON
file (number_io.svg for number_io.json).
"""
import argparse
import html
import json
import os
import statistics
import sys

NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

def case_name(entry):
    name = entry.get("run_name", entry["name"])
    return name[: -len("/real_time")] if name.endswith("/real_time") else name


def collect(report):
    """Case name -> list of ns per number, one per repetition; and errors."""
    per_number, errors = {}, {}
    for entry in report["benchmarks"]:
        if entry.get("run_type", "iteration") != "iteration":
            continue
        name = case_name(entry)
        if entry.get("error_occurred"):
            errors[name] = entry.get("error_message", "error")
            continue
        numbers = entry.get("numbers")
        if not numbers:
            errors[name] = "no 'numbers' counter"
            continue
        wall = entry["real_time"] * NANOSECONDS[entry.get("time_unit", "ns")]
        per_number.setdefault(name, []).append(wall / numbers)
    return per_number, errors


def read_report(json_file):
    """The report of a JSON file, with what collect() gives of it."""
    with open(json_file, encoding="utf-8") as handle:
        report = json.load(handle)
    per_number, errors = collect(report)
    return report, per_number, errors


# The cases of the peers that ours are measured against; every other case
# is one of ours.
PEER_MARKS = ("fscanf", "getc_unlocked", "from_chars", "fprintf", "to_chars", "posix_getline")


def is_peer(name):
    return any(mark in name for mark in PEER_MARKS)


def write_chart(medians, path):
    """Draws the nanoseconds per number as an SVG: one horizontal bar per
    case, grouped by what the cases do (read, write, memory), ours in blue
    and the peers in grey beside them, each bar labelled with its figure."""
    groups = {}
    for name in sorted(medians):
        groups.setdefault(name.split("/", 1)[0], []).append(name)
    row, label_width, bar_width, top = 22, 260, 420, 40
    height = top + sum(row * (len(names) + 1) for names in groups.values()) + 10
    width = label_width + bar_width + 90
    longest = max(medians.values()) if medians else 1.0
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="12">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             '<text x="10" y="20" font-size="14">nanoseconds per number (median), '
             'ours in blue, the peers in grey</text>']
    y = top
    for group, names in groups.items():
        parts.append(f'<text x="10" y="{y + 14}" font-weight="bold">{html.escape(group)}</text>')
        y += row
        for name in names:
            length = max(1.0, bar_width * medians[name] / longest)
            colour = "#9e9e9e" if is_peer(name) else "#3f7fbf"
            parts.append(f'<text x="20" y="{y + 14}">{html.escape(name)}</text>')
            parts.append(f'<rect x="{label_width}" y="{y + 3}" width="{length:.1f}" height="{row - 6}" '
                         f'fill="{colour}"/>')
            parts.append(f'<text x="{label_width + length + 6:.1f}" y="{y + 14}">'
                         f'{medians[name]:.2f}</text>')
            y += row
    parts.append("</svg>")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(parts) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json_file")
    args = parser.parse_args()

    report, per_number, errors = read_report(args.json_file)
    medians = {name: statistics.median(times) for name, times in per_number.items()}

    load = report.get("context", {}).get("load_avg")
    if load:
        print(f"load average at start: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")
    # A single-threaded case that waits for the processor, because other work
    # has it, shows more wall time than processor time.
    stretch = [entry["real_time"] / entry["cpu_time"] for entry in report["benchmarks"]
               if entry.get("run_type", "iteration") == "iteration" and entry.get("cpu_time")]
    if stretch:
        worst = max(stretch)
        print(f"wall / processor time per repetition: median {statistics.median(stretch):.3f},"
              f" worst {worst:.3f}"
              + ("   (other work took the processor: the wall times drift)" if worst > 1.05 else ""))
    print(f"{'case':<34}{'ns/number':>11}{'spread':>17}  repetitions")
    for name in sorted(medians):
        times = per_number[name]
        print(f"{name:<34}{medians[name]:>11.2f}   {min(times):6.2f}..{max(times):6.2f}  {len(times)}")
    for name, message in sorted(errors.items()):
        print(f"{name:<34}{'ERROR':>11}   {message}")
    chart = os.path.splitext(args.json_file)[0] + ".svg"
    write_chart(medians, chart)
    print(f"chart: {chart}")
    if errors:
        print("\nverdict: a case stopped with an error")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
