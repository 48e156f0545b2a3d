#!/usr/bin/env python3
"""Whole-run measurements of use_seq_search against the same dialogue in
plain C (scanf, unbuffered printf), linked dynamically and statically.

It builds the program and the two peers, checks that all of them write the
same standard output for each of two conversations (and stops loudly if
not), then measures every variant:

  wall time   median over many runs, the variants interleaved round by round
              (A B C, then C B A, ...), each run a fork, exec and wait4 from
              the small static helper spawn_timer
  peak RSS    ru_maxrss of each child, from the same wait4 (median), with
              its minor page faults
  instructions  valgrind --tool=callgrind: exact and repeatable, for each
              conversation
  heap allocations  valgrind memcheck's "total heap usage" (dynamically
              linked programs only: it cannot replace malloc in a static one),
              and the calls into the malloc family that callgrind counted,
              which works for both

With the default options it also builds the program a second time, the same
objects linked otherwise, and measures that as one more variant: not the
program of this build, but the figure to weigh another linkage against. By
default that is the Debian package's link (`make package`: the C library
shared, the C++ and gcc run-times linked in); --static-flags gives linker
flags to try instead (such as -static-pie).
"""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

from callgrind import read_profile

ROOT = Path(__file__).resolve().parent.parent


class Conversation:
    """One run's standard input, the standard output every variant must
    write for it, and the failures the program raises on the way."""

    def __init__(self, name, stdin, stdout, raises):
        self.name, self.stdin, self.stdout, self.raises = name, stdin, stdout, raises


# The worked example: a count, four elements, and a search value found at
# position 3. Its goals are the whole run's: time, instructions, memory.
WORKED_EXAMPLE = Conversation(
    "worked example", b"4\n12\n-3\n7\n0\n7\n",
    b"Enter number of test elements (0-10).\n"
    b"Enter the test elements, one per line.\n"
    b"Input value for which to search: \n"
    b"Search value found at location  3\n", 0)

# The same with one malformed element and its re-entry: one failure raised
# and handled. Its goal is what that recovery adds to the worked example.
ONE_RECOVERY = Conversation(
    "one recovery", b"4\n12\n-3\nx\n7\n0\n7\n",
    b"Enter number of test elements (0-10).\n"
    b"Enter the test elements, one per line.\n"
    b" value 'x' that you entered was not valid \n"
    b" please re-enter  please continue on :\n"
    b"Input value for which to search: \n"
    b"Search value found at location  3\n", 1)

CONVERSATIONS = (WORKED_EXAMPLE, ONE_RECOVERY)

# The instructions that one recovery adds to the worked example in the
# program: the raise, the unwinding to the dialogue's handler, the echo and
# the re-entry. 11,747 when this goal was set (callgrind, Release build,
# Debian 12's glibc and libstdc++); a change that makes it dearer misses it.
RECOVERY_INSTRUCTIONS_GOAL = 11_747

# Every variant runs with the same small environment, so that none pays for
# a larger one.
RUN_ENVIRONMENT = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}

MALLOC_FAMILY = {"malloc", "calloc", "realloc", "memalign", "aligned_alloc", "posix_memalign",
                 "valloc", "pvalloc", "__libc_malloc", "__libc_calloc", "__libc_realloc",
                 "__libc_memalign"}

PROGRAM, PEER_DYNAMIC, PEER_STATIC = "use_seq_search", "C peer, dynamic", "C peer, static"


def fail(message):
    print(f"\nrun_whole: FAILED: {message}", file=sys.stderr)
    sys.exit(2)


def run_command(command, **options):
    print("+", " ".join(str(part) for part in command), flush=True)
    subprocess.run(command, check=True, **options)


# The CMake options of the Debian package's link (see the Makefile's package
# target), with no linker flags of the experiment's own.
PACKAGE_LINK = ["-DUSE_SEQ_SEARCH_STATIC_PROGRAM=OFF", "-DUSE_SEQ_SEARCH_STATIC_RUNTIMES=ON",
                "-DCMAKE_EXE_LINKER_FLAGS="]


def experiment_link(static_flags):
    """The other linkage's variant name, its description and its CMake
    options: the package's link, or the given linker flags alone."""
    if static_flags is None:
        return ("use_seq_search, package link",
                "linked as the Debian package: C library shared, C++ and gcc run-times in",
                PACKAGE_LINK)
    # The program's own linkages are off, so that the flags alone decide.
    return (f"use_seq_search {static_flags}", f"linked with {static_flags}",
            ["-DUSE_SEQ_SEARCH_STATIC_PROGRAM=OFF", "-DUSE_SEQ_SEARCH_STATIC_RUNTIMES=OFF",
             f"-DCMAKE_EXE_LINKER_FLAGS={static_flags}"])


def build(build_dir, static_dir, static_options, jobs):
    # Configured every time, so that the options below always hold.
    common = ["-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DUSE_SEQ_SEARCH_TESTS=OFF"]
    run_command(["cmake", "-S", ROOT, "-B", build_dir, *common, "-DUSE_SEQ_SEARCH_BENCHMARKS=ON"],
                stdout=subprocess.DEVNULL)
    run_command(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "use_seq_search",
                 "seq_search_peer_dynamic", "seq_search_peer_static", "spawn_timer"])
    if static_dir is not None:
        run_command(["cmake", "-S", ROOT, "-B", static_dir, *common, "-DUSE_SEQ_SEARCH_BENCHMARKS=OFF",
                     *static_options],
                    stdout=subprocess.DEVNULL)
        run_command(["cmake", "--build", static_dir, "-j", str(jobs), "--target", "use_seq_search"])


def run_once(path, input_file, stdout_file):
    """One run for the output check: its exit code."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, str(input_file), os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, str(stdout_file),
                os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    pid = os.posix_spawn(str(path), [str(path)], RUN_ENVIRONMENT, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


def check_outputs(variants, conversation, input_file, work):
    for name, path in variants.items():
        captured = work / "stdout.txt"
        code = run_once(path, input_file, captured)
        output = captured.read_bytes()
        if code != 0:
            fail(f"{name} ({path}) ended with exit status {code} on the {conversation.name}")
        if output != conversation.stdout:
            fail(f"{name} ({path}) wrote other standard output than the {conversation.name}'s:\n"
                 f"--- expected\n{conversation.stdout.decode(errors='replace')}"
                 f"--- got\n{output.decode(errors='replace')}")
    print(f"standard output checked, {conversation.name}: all {len(variants)} variants write the "
          f"same {len(conversation.stdout)} bytes, exit status 0")


def processor_times():
    """(busy, total) jiffies of all processors, from /proc/stat."""
    with open("/proc/stat", encoding="ascii") as stat:
        fields = [int(field) for field in stat.readline().split()[1:]]
    idle = fields[3] + (fields[4] if len(fields) > 4 else 0)
    return sum(fields) - idle, sum(fields)


def busy_share(before, after):
    total = after[1] - before[1]
    return (after[0] - before[0]) / total if total else 0.0


def time_runs(spawn_timer, variants, input_file, rounds, warm_up):
    """Wall nanoseconds, peak RSS (KiB) and minor page faults of every timed
    run, per variant."""
    names = list(variants)
    completed = subprocess.run(
        [str(spawn_timer), str(input_file), str(rounds), str(warm_up),
         *(str(variants[name]) for name in names)],
        capture_output=True, text=True, check=False)
    if completed.returncode != 0:
        fail(f"spawn_timer failed: {completed.stderr}")
    walls = {name: [] for name in names}
    rss = {name: [] for name in names}
    faults = {name: [] for name in names}
    for line in completed.stdout.splitlines():
        index, wall, peak, minor_faults, code = (int(field) for field in line.split())
        if code != 0:
            fail(f"{names[index]} ended with exit status {code} during the timed runs")
        walls[names[index]].append(wall)
        rss[names[index]].append(peak)
        faults[names[index]].append(minor_faults)
    for name in names:
        if len(walls[name]) != rounds:
            fail(f"spawn_timer reported {len(walls[name])} runs of {name}, not {rounds}")
    return walls, rss, faults


def callgrind(name, path, input_file, out_dir):
    """The callgrind profile of one run (callgrind.py), and its file."""
    out_file = out_dir / f"callgrind.{slug(name)}.out"
    with open(input_file, "rb") as stdin:
        completed = subprocess.run(
            ["valgrind", "--tool=callgrind", "--dump-instr=yes", f"--callgrind-out-file={out_file}",
             str(path)], stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=RUN_ENVIRONMENT, check=False)
    if completed.returncode != 0:
        fail(f"callgrind run of {name} failed:\n{completed.stderr.decode(errors='replace')}")
    try:
        return read_profile(out_file), out_file
    except ValueError as error:
        fail(str(error))


def count_malloc_calls(profile):
    """The calls into the malloc family, by calling function (the family's
    calls among themselves left out)."""
    by_caller = {}
    for (caller, callee), count in profile.calls.items():
        if callee in MALLOC_FAMILY and caller not in MALLOC_FAMILY:
            by_caller[caller] = by_caller.get(caller, 0) + count
    return by_caller


# The program's own code: its functions outside any namespace and the
# namespaces of its libraries; the rest belongs to the C and C++ libraries.
OWN_FUNCTIONS = {"main", "use_seq_search()"}
OWN_NAMESPACES = re.compile(r"(?:^|[\s*&<(])(?:failures|platform|file_io|text_io|integer_text_io|"
                            r"integer_aux|generic_aux|val_util|val_int|val_uns|"
                            r"img_util|img_int|img_wiu|img_biu|seq_search|command_line)::")


def heap_figures(by_caller):
    """Calls into the malloc family made by the program's own code, and the
    propagation records that raised failures took through the C++ run-time
    (__cxa_allocate_exception, called by the raise)."""
    own = sum(count for caller, count in by_caller.items()
              if caller in OWN_FUNCTIONS or OWN_NAMESPACES.search(caller.split("(")[0] + "("))
    return own, by_caller.get("__cxa_allocate_exception", 0)


def memcheck_allocs(name, path, input_file, out_dir):
    log = out_dir / f"memcheck.{slug(name)}.log"
    with open(input_file, "rb") as stdin:
        completed = subprocess.run(
            ["valgrind", "--tool=memcheck", "--leak-check=no", f"--log-file={log}", str(path)],
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=RUN_ENVIRONMENT, check=False)
    if completed.returncode != 0:
        fail(f"memcheck run of {name} ended with exit status {completed.returncode}; see {log}")
    match = re.search(r"total heap usage: ([\d,]+) allocs, ([\d,]+) frees, ([\d,]+) bytes allocated",
                      log.read_text(errors="replace"))
    if not match:
        fail(f"no heap summary in {log}")
    return tuple(int(group.replace(",", "")) for group in match.groups())


def is_static(path):
    """True when the executable has no program interpreter (PT_INTERP): no
    dynamic loader runs, so no preloaded library can replace its malloc."""
    data = Path(path).read_bytes()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        fail(f"{path} is not a 64-bit ELF executable")
    byte_order = "<" if data[5] == 1 else ">"
    program_headers, = struct.unpack_from(byte_order + "Q", data, 0x20)
    entry_size, entry_count = struct.unpack_from(byte_order + "HH", data, 0x36)
    for index in range(entry_count):
        kind, = struct.unpack_from(byte_order + "I", data, program_headers + index * entry_size)
        if kind == 3:
            return False
    return True


def hot_spots(out_file, count):
    completed = subprocess.run(["callgrind_annotate", "--threshold=99", str(out_file)],
                               capture_output=True, text=True, check=False)
    lines = completed.stdout.splitlines()
    start = next((i for i, line in enumerate(lines) if "file:function" in line), None)
    if start is None:
        return []
    return [line for line in lines[start + 2:] if line.strip()][:count]


def slug(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")


def ratio_text(value, base):
    return f"{value / base:.2f}" if base else "n/a"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=str(ROOT / "build" / "bench"))
    parser.add_argument("--rounds", type=int, default=1000, help="timed runs of each variant")
    parser.add_argument("--warm-up", type=int, default=50, help="untimed rounds first")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--no-build", action="store_true", help="measure what is built")
    parser.add_argument("--static-flags", default=None,
                        help="linker flags of the program's extra, otherwise linked variant "
                             "(default: the Debian package's link)")
    parser.add_argument("--no-static-program", action="store_true",
                        help="do not build and measure that variant")
    parser.add_argument("--hot-spots", type=int, default=12,
                        help="functions to list from the program's callgrind profile (0: none)")
    args = parser.parse_args()

    build_dir = Path(args.build_dir).resolve()
    static_dir = None if args.no_static_program else build_dir.with_name(build_dir.name + "-static")
    program_static, static_description, static_options = experiment_link(args.static_flags)
    for tool in ("valgrind", "callgrind_annotate"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (Debian package valgrind)")
    if not args.no_build:
        build(build_dir, static_dir, static_options, args.jobs)

    variants = {PROGRAM: build_dir / "dialogue" / "use_seq_search",
                PEER_DYNAMIC: build_dir / "bench" / "seq_search_peer_dynamic",
                PEER_STATIC: build_dir / "bench" / "seq_search_peer_static"}
    if static_dir is not None:
        variants[program_static] = static_dir / "dialogue" / "use_seq_search"
    for name, path in variants.items():
        if not path.is_file():
            fail(f"{name}: {path} is not built")

    out_dir = build_dir / "whole_run"
    out_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as temporary:
        work = Path(temporary)
        input_files = {}
        for conversation in CONVERSATIONS:
            input_files[conversation] = work / f"{slug(conversation.name)}.txt"
            input_files[conversation].write_bytes(conversation.stdin)
            check_outputs(variants, conversation, input_files[conversation], work)

        # Only the worked example is timed: its wall time is the goal.
        load_before = os.getloadavg()[0]
        print(f"\ntiming the {WORKED_EXAMPLE.name}, {args.rounds} rounds (+{args.warm_up} warm-up), "
              f"load average {load_before:.2f}", flush=True)
        processor_before = processor_times()
        walls, rss, faults = time_runs(build_dir / "bench" / "spawn_timer", variants,
                                       input_files[WORKED_EXAMPLE], args.rounds, args.warm_up)
        busy = busy_share(processor_before, processor_times())

        print("counting instructions and allocations under valgrind", flush=True)
        counts = {}
        for conversation in CONVERSATIONS:
            for name, path in variants.items():
                run_name = f"{name}, {conversation.name}"
                profile, out_file = callgrind(run_name, path, input_files[conversation], out_dir)
                heap = (None if is_static(path)
                        else memcheck_allocs(run_name, path, input_files[conversation], out_dir))
                counts[conversation, name] = (profile.total, count_malloc_calls(profile), heap,
                                              out_file, profile.instructions_by_object)

    wall_median = {name: statistics.median(values) / 1000.0 for name, values in walls.items()}
    rss_median = {name: round(statistics.median(values)) for name, values in rss.items()}
    fault_median = {name: round(statistics.median(values)) for name, values in faults.items()}
    dyn, sta = PEER_DYNAMIC, PEER_STATIC
    # Wide enough for every variant's name and a blank after it.
    width = max(len(name) for name in variants) + 2

    def instructions(conversation, name):
        return counts[conversation, name][0]

    def recovery_cost(name):
        return instructions(ONE_RECOVERY, name) - instructions(WORKED_EXAMPLE, name)

    cores = os.cpu_count() or 1
    # The timed runs themselves keep about one processor busy.
    print(f"\nprocessors busy during the timed runs: {busy * cores:.2f} of {cores}"
          + ("   (other work was running: run again when the machine is quiet)"
             if busy * cores > 1.3 else ""))
    print(f"\n{WORKED_EXAMPLE.name}:")
    print(f"{'variant':<{width}}{'wall us':>9}{'p10..p90 us':>16}{'/dyn C':>8}{'/static C':>10}"
          f"{'RSS KiB':>9}{'faults':>7}{'instructions':>14}{'/static C':>10}{'allocs':>8}"
          f"{'malloc calls':>14}")
    for name in variants:
        ordered = sorted(walls[name])
        p10 = ordered[len(ordered) // 10] / 1000.0
        p90 = ordered[(len(ordered) * 9) // 10] / 1000.0
        total, malloc_by_caller, heap, _, _ = counts[WORKED_EXAMPLE, name]
        allocs = "static" if heap is None else str(heap[0])
        print(f"{name:<{width}}{wall_median[name]:>9.1f}{f'{p10:.1f}..{p90:.1f}':>16}"
              f"{ratio_text(wall_median[name], wall_median[dyn]):>8}"
              f"{ratio_text(wall_median[name], wall_median[sta]):>10}"
              f"{rss_median[name]:>9}{fault_median[name]:>7}{total:>14,}"
              f"{ratio_text(total, instructions(WORKED_EXAMPLE, sta)):>10}{allocs:>8}"
              f"{sum(malloc_by_caller.values()):>14}")
    print(f"\n{ONE_RECOVERY.name} (instructions; the recovery's cost is what they add to the "
          f"{WORKED_EXAMPLE.name}'s):")
    print(f"{'variant':<{width}}{'instructions':>14}{'/static C':>10}{'recovery cost':>15}"
          f"{'allocs':>8}{'malloc calls':>14}")
    for name in variants:
        total, malloc_by_caller, heap, _, _ = counts[ONE_RECOVERY, name]
        allocs = "static" if heap is None else str(heap[0])
        print(f"{name:<{width}}{total:>14,}{ratio_text(total, instructions(ONE_RECOVERY, sta)):>10}"
              f"{recovery_cost(name):>15,}{allocs:>8}{sum(malloc_by_caller.values()):>14}")
    print("\nfaults: minor page faults per run (median);"
          " allocs: memcheck's total heap usage (it cannot see malloc in a static program);"
          " malloc calls: calls into the malloc family counted by callgrind")

    # The goals are the program's; the experiment (the same objects linked
    # another way) is shown beside it for comparison, with no verdict.
    print("\ngoals:")
    missed = []
    for name in [PROGRAM] + ([program_static] if program_static in variants else []):
        experiment = name != PROGRAM
        label = f"  [experiment: the same objects {static_description}]" if experiment else ""
        wall_ratio = wall_median[name] / wall_median[dyn]
        ir_ratio = instructions(WORKED_EXAMPLE, name) / instructions(WORKED_EXAMPLE, sta)
        checks = [
            (WORKED_EXAMPLE, f"wall time / dynamic C peer's = {wall_ratio:.2f}", "<= 1.00",
             wall_ratio <= 1.0),
            (WORKED_EXAMPLE, f"instructions / static C peer's = {ir_ratio:.2f}", "<= 1.20",
             ir_ratio <= 1.2),
            (WORKED_EXAMPLE, f"peak RSS = {rss_median[name]} KiB",
             f"<= {rss_median[dyn]} KiB, the dynamic C peer's", rss_median[name] <= rss_median[dyn]),
            (ONE_RECOVERY, f"recovery cost = {recovery_cost(name):,} instructions",
             f"<= {RECOVERY_INSTRUCTIONS_GOAL:,}", recovery_cost(name) <= RECOVERY_INSTRUCTIONS_GOAL),
        ]
        for conversation in CONVERSATIONS:
            own_allocs, records = heap_figures(counts[conversation, name][1])
            checks += [
                (conversation, f"heap allocations by our code = {own_allocs}", "= 0",
                 own_allocs == 0),
                (conversation, f"propagation records = {records}",
                 f"= {conversation.raises}, one per raised failure", records == conversation.raises),
            ]
        print(f"  {name}{label}")
        for conversation, text, goal, met in checks:
            text = f"{conversation.name}: {text}"
            if experiment:
                print(f"    {text:<58} (for comparison: {goal})")
                continue
            if not met:
                missed.append(text)
            print(f"    {text:<58} {'met' if met else 'MISSED':<7}(goal {goal})")

    print(f"\ncalls into the malloc family of {PROGRAM}, {ONE_RECOVERY.name}, by caller (callgrind):")
    for caller, calls in sorted(counts[ONE_RECOVERY, PROGRAM][1].items(),
                                key=lambda item: (-item[1], item[0])):
        print(f"  {calls:>3}  {caller}")

    print(f"\ninstructions by object, {WORKED_EXAMPLE.name} (callgrind):")
    for name in variants:
        per_object = counts[WORKED_EXAMPLE, name][4]
        parts = sorted(per_object.items(), key=lambda item: -item[1])[:5]
        shown = ", ".join(f"{Path(obj).name} {count:,}" for obj, count in parts)
        print(f"  {name:<{width}}{shown}")
    if args.hot_spots > 0:
        for name in [PROGRAM] + ([program_static] if program_static in variants else []):
            for conversation in CONVERSATIONS:
                print(f"\nhot spots of {name}, {conversation.name} (callgrind, exclusive "
                      "instructions):")
                for line in hot_spots(counts[conversation, name][3], args.hot_spots):
                    print("  " + line)
    print(f"\ncallgrind profiles and memcheck logs: {out_dir}")

    if missed:
        print(f"\nverdict: {len(missed)} goal(s) missed: " + "; ".join(missed))
        return 1
    print("\nverdict: every goal met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
