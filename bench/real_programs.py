#!/usr/bin/env python3
"""Real programs built on the run-time, each against the tool a user would
pick instead, on generated inputs of a million lines.

  numbered FILE           against  cat -n FILE            (text lines)
  hex < FILE              against  awk '{printf "16#%X#\\n", $1}' < FILE
  sum < FILE              against  awk '{s += $1} END {print s}' < FILE
                                                          (one integer a line)
  wrap_text_io < FILE     against  wrap_iostreams < FILE  (text lines)

The inputs are drawn from fixed seeds into <build>/real_programs/ once and
kept (a stamp says which drawing they are), with the first 100,000 lines of
each beside them. Every program writes its standard output to a file of
that folder, never to /dev/null, which some programs treat apart. Each
output is checked against the form the program gives it, computed here from
the input (and the two wraps against each other); awk prints a sum past
2**31 - 1 with six significant digits (its OFMT), so its sum is compared
to six digits. A wrong output stops the run with status 2.

For each pair:
  wall time     the million lines, the two programs run one after the other
                in each round, the order swapped every round; the ratio is
                the median over the rounds of ours / the peer's. Up to 11
                rounds (--rounds); a pair whose rounds have taken 40 s
                (--budget) starts no more once it has three, so that a slow
                program keeps the whole run within a few minutes
  instructions  the 100,000 lines, each program under valgrind's callgrind,
                from exec to exit (a million lines take callgrind minutes)
  system calls  read, write and lseek of a run on the 100,000 lines,
                counted by strace -c

The goals are in goals.py (PROGRAMS, WRITE_BLOCK, SYSTEM_CALL_ALLOWANCE).
Exit status 1 when a goal is missed, 2 when a program fails or writes a
wrong output. The ratios are drawn against their goals in
<build>/real_programs/programs.svg.
"""
import argparse
import filecmp
import html
import math
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from callgrind import total_instructions
from goals import PROGRAMS as RATIOS, SYSTEM_CALL_ALLOWANCE, WRITE_BLOCK

ROOT = Path(__file__).resolve().parent.parent

# Every program runs with the same small environment, peers included.
RUN_ENVIRONMENT = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}

FULL_LINES = 1_000_000
COUNTED_LINES = 100_000
COUNTED_CALLS = ("read", "write", "lseek")


def fail(message):
    print(f"\nreal_programs: FAILED: {message}", file=sys.stderr)
    sys.exit(2)


# --- The inputs --------------------------------------------------------------

# Part of the stamp: a change to the drawing below changes it, so that the
# inputs of an older drawing are drawn again.
DRAWING = "1"
TEXT_SEED = 20_240_611
NUMBER_SEED = 20_240_612
# Text lines of 0 to 99 characters, about one in six a blank, the rest
# letters, digits and punctuation: no tab, no page mark, nothing past ASCII.
TEXT_CHARACTERS = bytes((b" " if code % 6 == 0 else
                         b"etaoinshrdlucmfwypvbgkjqxzETAOIN0123456789.,;:'()-"[code % 50:code % 50 + 1])[0]
                        for code in range(256))
# Every LONG_LINE_EVERY-th line is LONG_LINE characters long: longer than
# the wrap copy's piece of 4096, so that its loop over the pieces of a line
# runs too.
LONG_LINE_EVERY = 250_000
LONG_LINE = 5_000


def text_line_lengths(lines, rng):
    lengths = [byte % 100 for byte in rng.randbytes(lines)]
    for index in range(LONG_LINE_EVERY - 1, lines, LONG_LINE_EVERY):
        lengths[index] = LONG_LINE
    return lengths


def draw_text(lines):
    rng = random.Random(TEXT_SEED)
    lengths = text_line_lengths(lines, rng)
    characters = rng.randbytes(sum(lengths)).translate(TEXT_CHARACTERS)
    out, start = bytearray(), 0
    for length in lengths:
        out += characters[start:start + length]
        out += b"\n"
        start += length
    return bytes(out)


def draw_numbers(lines):
    """Integers uniform over 0 .. 2**31 - 1: awk's printf "%X" gives what hex
    gives for them (it writes a negative number's two's complement), and a
    million of them add up exactly in awk's floating point."""
    rng = random.Random(NUMBER_SEED)
    return "".join(f"{rng.getrandbits(31)}\n" for _ in range(lines)).encode("ascii")


@dataclass(frozen=True)
class Inputs:
    text: Path
    numbers: Path
    text_counted: Path
    numbers_counted: Path

    def of(self, kind, counted):
        if kind == "text":
            return self.text_counted if counted else self.text
        return self.numbers_counted if counted else self.numbers


def head(data, lines):
    end = 0
    for _ in range(lines):
        end = data.index(b"\n", end) + 1
    return data[:end]


def prepare_inputs(folder):
    folder.mkdir(parents=True, exist_ok=True)
    inputs = Inputs(folder / "text.txt", folder / "numbers.txt",
                    folder / "text_100k.txt", folder / "numbers_100k.txt")
    stamp = folder / "inputs.stamp"
    wanted = (f"drawing {DRAWING}, {FULL_LINES} lines, {COUNTED_LINES} counted, "
              f"seeds {TEXT_SEED} {NUMBER_SEED}\n")
    present = all(path.is_file() for path in (inputs.text, inputs.numbers, inputs.text_counted,
                                               inputs.numbers_counted))
    if present and stamp.is_file() and stamp.read_text() == wanted:
        print(f"inputs: {folder} (drawn before)")
        return inputs
    print(f"drawing the inputs into {folder}", flush=True)
    stamp.unlink(missing_ok=True)
    for drawn, full, counted in ((draw_text(FULL_LINES), inputs.text, inputs.text_counted),
                                 (draw_numbers(FULL_LINES), inputs.numbers, inputs.numbers_counted)):
        full.write_bytes(drawn)
        counted.write_bytes(head(drawn, COUNTED_LINES))
    stamp.write_text(wanted)
    return inputs


# --- The outputs each program must write --------------------------------------

def input_lines(path):
    """The lines of an input file without their line marks."""
    with open(path, "rb") as lines:
        for line in lines:
            yield line[:-1] if line.endswith(b"\n") else line


def numbered_form(path, separator):
    for number, line in enumerate(input_lines(path), 1):
        yield b"%6d%s%s\n" % (number, separator, line)


WRAP_WIDTH = 60


def wrapped_form(path):
    """The wrap copies' output: each line after its number (six columns at
    least) and two blanks, cut into lines of WRAP_WIDTH characters."""
    for number, line in enumerate(input_lines(path), 1):
        prefix = b"%6d  " % number
        room = WRAP_WIDTH - len(prefix)
        pieces = [prefix + line[:room]]
        pieces += [line[start:start + WRAP_WIDTH] for start in range(room, len(line), WRAP_WIDTH)]
        yield b"\n".join(pieces) + b"\n"


def hex_form(path):
    for line in input_lines(path):
        yield b"16#%X#\n" % int(line)


def sum_of(path):
    return sum(int(line) for line in input_lines(path))


def same_stream(path, expected):
    """Whether the file holds exactly the concatenation of `expected`'s
    pieces; gives (True, None) or (False, the offset of the first
    difference)."""
    offset = 0
    batch = []
    with open(path, "rb") as written:
        def compare(chunk):
            got = written.read(len(chunk))
            if got != chunk:
                at = next((i for i, (a, b) in enumerate(zip(got, chunk)) if a != b), min(len(got), len(chunk)))
                return offset + at
            return None

        for piece in expected:
            batch.append(piece)
            if len(batch) == 4096:
                chunk = b"".join(batch)
                batch.clear()
                differs = compare(chunk)
                if differs is not None:
                    return False, differs
                offset += len(chunk)
        chunk = b"".join(batch)
        differs = compare(chunk)
        if differs is not None:
            return False, differs
        offset += len(chunk)
        if written.read(1):
            return False, offset
    return True, None


def check_stream(name, path, expected, what):
    same, offset = same_stream(path, expected)
    if not same:
        with open(path, "rb") as written:
            written.seek(max(0, offset - 40))
            around = written.read(80)
        fail(f"{name} wrote other bytes than {what}, from byte {offset} of {path}: "
             f"...{around!r}...")


def check_sum(name, path, expected_sum, exact):
    text = path.read_bytes()
    try:
        value = float(text) if not exact else int(text)
    except ValueError:
        fail(f"{name} wrote {text!r}, no number, in {path}")
    if not text.endswith(b"\n") or text.count(b"\n") != 1:
        fail(f"{name} wrote {text!r}, not one line, in {path}")
    if exact and value != expected_sum:
        fail(f"{name} wrote the sum {value}, not {expected_sum}")
    # awk prints a number that is no int of the C library's as its OFMT
    # gives it, six significant digits by default.
    if not exact and not math.isclose(value, expected_sum, rel_tol=1e-5):
        fail(f"{name} wrote the sum {text!r}, not {expected_sum} to six digits")


# --- The programs -------------------------------------------------------------

@dataclass(frozen=True)
class Program:
    name: str
    ours: bool
    # The command line, "{input}" standing for the input file's path; None
    # when the program reads its standard input from it.
    arguments: tuple
    reads_stdin: bool
    input_kind: str       # "text" or "numbers"


PROGRAMS = {program.name: program for program in (
    Program("numbered", True, ("{programs}/numbered", "{input}"), False, "text"),
    Program("cat -n", False, ("cat", "-n", "{input}"), False, "text"),
    Program("hex", True, ("{programs}/hex",), True, "numbers"),
    Program("awk printf", False, ("awk", '{printf "16#%X#\\n", $1}'), True, "numbers"),
    Program("sum", True, ("{programs}/sum",), True, "numbers"),
    Program("awk sum", False, ("awk", "{s += $1} END {print s}"), True, "numbers"),
    Program("wrap_text_io", True, ("{programs}/wrap_text_io",), True, "text"),
    Program("wrap_iostreams", False, ("{programs}/wrap_iostreams",), True, "text"),
)}


def command_line(program, programs_dir, input_path):
    """The argument vector, its first element a full path."""
    arguments = [part.replace("{programs}", str(programs_dir)).replace("{input}", str(input_path))
                 for part in program.arguments]
    if "/" not in arguments[0]:
        found = shutil.which(arguments[0], path=RUN_ENVIRONMENT["PATH"])
        if found is None:
            fail(f"{arguments[0]} is not installed")
        arguments[0] = found
    return arguments


def check_outputs(pair, inputs, out_dir, counted):
    """Checks the outputs of both programs of the pair on the input of a
    million lines (counted False) or of 100,000 (True), written last."""
    suffix = "_100k" if counted else ""
    path_of = {name: out_dir / f"{slug(name)}{suffix}.out" for name in (pair.top, pair.bottom)}
    source = inputs.of(PROGRAMS[pair.top].input_kind, counted)
    if pair.top == "numbered":
        check_stream("numbered", path_of["numbered"], numbered_form(source, b"  "),
                     "the lines numbered in six columns and two blanks")
        check_stream("cat -n", path_of["cat -n"], numbered_form(source, b"\t"),
                     "the lines numbered in six columns and a tab")
    elif pair.top == "hex":
        for name in path_of:
            check_stream(name, path_of[name], hex_form(source), "each number as 16#...#")
    elif pair.top == "sum":
        total = sum_of(source)
        check_sum("sum", path_of["sum"], total, exact=True)
        check_sum("awk sum", path_of["awk sum"], total, exact=False)
    elif pair.top == "wrap_text_io":
        for name in path_of:
            check_stream(name, path_of[name], wrapped_form(source),
                         f"the lines numbered and cut at {WRAP_WIDTH} columns")
        if not filecmp.cmp(path_of[pair.top], path_of[pair.bottom], shallow=False):
            fail("the two wrap copies wrote different bytes")
    else:
        fail(f"no check for the pair {pair.label}")


def slug(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")


class Runner:
    def __init__(self, programs_dir, inputs, out_dir):
        self.programs_dir, self.inputs, self.out_dir = programs_dir, inputs, out_dir

    def paths(self, name, counted):
        program = PROGRAMS[name]
        input_path = self.inputs.of(program.input_kind, counted)
        suffix = "_100k" if counted else ""
        return (program, input_path, self.out_dir / f"{slug(name)}{suffix}.out",
                self.out_dir / f"{slug(name)}{suffix}.err")

    def run(self, name, counted, prefix=()):
        """One run of the program, under `prefix` (valgrind, strace) if
        given: its wall nanoseconds. Fails on an exit status other than 0
        or a word on standard error from the program itself."""
        program, input_path, out_path, err_path = self.paths(name, counted)
        arguments = command_line(program, self.programs_dir, input_path)
        if prefix:
            arguments = [shutil.which(prefix[0]), *prefix[1:], *arguments]
        actions = [(os.POSIX_SPAWN_OPEN, 0, str(input_path) if program.reads_stdin else os.devnull,
                    os.O_RDONLY, 0),
                   (os.POSIX_SPAWN_OPEN, 1, str(out_path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
                   (os.POSIX_SPAWN_OPEN, 2, str(err_path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
        start = time.perf_counter_ns()
        pid = os.posix_spawn(arguments[0], arguments, RUN_ENVIRONMENT, file_actions=actions)
        _, status, _ = os.wait4(pid, 0)
        wall = time.perf_counter_ns() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            fail(f"{name} ended with exit status {code}: {' '.join(arguments)}\n"
                 f"{err_path.read_text(errors='replace')[-2000:]}")
        if not prefix and err_path.stat().st_size:
            fail(f"{name} wrote to standard error: {err_path.read_text(errors='replace')[:2000]}")
        return wall

    def instructions(self, name):
        profile = self.out_dir / f"callgrind.{slug(name)}.out"
        self.run(name, True, ("valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}"))
        total = total_instructions(profile.read_text(errors="replace"))
        if total is None:
            fail(f"no instruction total in {profile}")
        return total

    def system_calls(self, name):
        """The calls of COUNTED_CALLS of a run on the counted input, and the
        bytes it wrote."""
        summary = self.out_dir / f"strace.{slug(name)}.txt"
        self.run(name, True, ("strace", "-f", "-c", "-o", str(summary),
                              "-e", "trace=" + ",".join(COUNTED_CALLS)))
        calls = dict.fromkeys(COUNTED_CALLS, 0)
        for line in summary.read_text().splitlines():
            fields = line.split()
            # % time, seconds, usecs/call, calls, [errors,] syscall
            if len(fields) >= 5 and fields[-1] in calls and fields[3].isdigit():
                calls[fields[-1]] = int(fields[3])
        return calls, self.paths(name, True)[2].stat().st_size


# --- The measurement ----------------------------------------------------------

def time_pair(runner, pair, rounds, budget):
    """Wall nanoseconds of each program, round by round, on the million
    lines; the first round's outputs are checked before more are run. Stops
    after the round that passes `budget` seconds, once three rounds are in."""
    walls = {pair.top: [], pair.bottom: []}
    started = time.monotonic()
    for index in range(rounds):
        order = (pair.top, pair.bottom) if index % 2 == 0 else (pair.bottom, pair.top)
        for name in order:
            walls[name].append(runner.run(name, False))
        if index == 0:
            check_outputs(pair, runner.inputs, runner.out_dir, counted=False)
        if index >= 2 and time.monotonic() - started > budget:
            break
    return walls


def identity(path, version_option):
    """The program a command name stands for, and the first line of its
    version."""
    real = os.path.realpath(path)
    completed = subprocess.run([path, *version_option], capture_output=True, text=True, check=False,
                               env=RUN_ENVIRONMENT)
    first = (completed.stdout or completed.stderr).splitlines()
    return real, first[0].strip() if first else "version unknown"


def processor_times():
    """(busy, total) jiffies of all processors, from /proc/stat."""
    with open("/proc/stat", encoding="ascii") as stat:
        fields = [int(field) for field in stat.readline().split()[1:]]
    idle = fields[3] + (fields[4] if len(fields) > 4 else 0)
    return sum(fields) - idle, sum(fields)


# --- The chart ----------------------------------------------------------------

def write_chart(rows, path):
    """Draws each pair's two ratios, instructions and wall time, as
    horizontal bars on a logarithmic scale, blue where the goal is met and
    red where it is missed, the goal a black mark across the pair's bars and
    ratio 1 a grey line through the chart."""
    values = [value for row in rows for value in (row["instructions"], row["wall"], row["goal"])]
    low = 10.0 ** math.floor(math.log10(min(min(values), 0.5)))
    high = 10.0 ** math.ceil(math.log10(max(max(values), 2.0)))
    label_width, bar_width, row_height, top = 130, 520, 20, 50
    height = top + len(rows) * (3 * row_height + 12) + 30
    width = label_width + bar_width + 80

    def x_of(value):
        return label_width + bar_width * (math.log10(value) - math.log10(low)) / (
            math.log10(high) - math.log10(low))

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="12">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             '<text x="10" y="20" font-size="14">ours / the peer: instructions (100,000 lines) and '
             'median paired wall time (1,000,000 lines)</text>',
             '<text x="10" y="36" fill="#555">logarithmic scale; blue: goal met, red: goal missed; '
             'black mark: the goal</text>']
    decade = low
    while decade <= high * 1.0001:
        x = x_of(decade)
        parts.append(f'<line x1="{x:.1f}" y1="{top - 6}" x2="{x:.1f}" y2="{height - 24}" '
                     f'stroke="{"#888" if decade == 1 else "#ddd"}"/>')
        parts.append(f'<text x="{x:.1f}" y="{height - 10}" text-anchor="middle">{decade:g}</text>')
        decade *= 10
    y = top
    for row in rows:
        parts.append(f'<text x="10" y="{y + 14}" font-weight="bold">{html.escape(row["label"])}</text>')
        y += row_height
        for kind in ("instructions", "wall"):
            value = row[kind]
            met = value <= row["goal"]
            colour = "#3f7fbf" if met else "#c0392b"
            end = x_of(max(value, low))
            parts.append(f'<text x="{label_width - 8}" y="{y + 14}" text-anchor="end">'
                         f'{"instructions" if kind == "instructions" else "wall time"}</text>')
            parts.append(f'<rect x="{label_width}" y="{y + 3}" width="{max(1.0, end - label_width):.1f}" '
                         f'height="{row_height - 6}" fill="{colour}"/>')
            parts.append(f'<text x="{end + 6:.1f}" y="{y + 14}">{value:.2f}</text>')
            y += row_height
        goal_x = x_of(row["goal"])
        parts.append(f'<line x1="{goal_x:.1f}" y1="{y - 2 * row_height}" x2="{goal_x:.1f}" y2="{y}" '
                     f'stroke="black" stroke-width="3"/>')
        y += 12
    parts.append("</svg>")
    path.write_text("\n".join(parts) + "\n", encoding="utf-8")


# --- The report ---------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=str(ROOT / "build" / "bench"))
    parser.add_argument("--rounds", type=int, default=11, help="timed rounds of each pair, at most")
    parser.add_argument("--budget", type=float, default=40.0,
                        help="seconds of timed rounds per pair, after which no round is started "
                             "(three rounds at least)")
    parser.add_argument("--jobs", type=int, default=1,
                        help="programs counted under valgrind and strace at a time")
    args = parser.parse_args()

    build_dir = Path(args.build_dir).resolve()
    programs_dir = build_dir / "bench" / "programs"
    for name, program in PROGRAMS.items():
        if program.ours or program.arguments[0].startswith("{programs}"):
            path = Path(program.arguments[0].replace("{programs}", str(programs_dir)))
            if not path.is_file():
                fail(f"{name}: {path} is not built (make bench-programs builds it)")
    for tool, package in (("valgrind", "valgrind"), ("strace", "strace")):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (apt-get install {package})")

    folder = build_dir / "real_programs"
    inputs = prepare_inputs(folder)
    out_dir = folder / "out"
    out_dir.mkdir(exist_ok=True)
    runner = Runner(programs_dir, inputs, out_dir)

    awk_path = shutil.which("awk", path=RUN_ENVIRONMENT["PATH"])
    cat_path = shutil.which("cat", path=RUN_ENVIRONMENT["PATH"])
    awk_real, awk_version = identity(awk_path, ["-W", "version"])
    cat_real, cat_version = identity(cat_path, ["--version"])
    print(f"awk: {awk_path} is {awk_real}: {awk_version}")
    print(f"cat: {cat_path} is {cat_real}: {cat_version}")

    # The small inputs first: every output checked there before the long
    # runs, which warm the page cache of the programs and inputs as well.
    for pair in RATIOS:
        for name in (pair.top, pair.bottom):
            runner.run(name, True)
        check_outputs(pair, inputs, out_dir, counted=True)
    print(f"outputs checked on {COUNTED_LINES:,} lines: numbered and cat -n each as its layout, "
          f"hex and awk the same bytes, sum exact and awk's to its six digits, the two wraps "
          f"the same bytes")

    load = os.getloadavg()[0]
    print(f"\ntiming each pair on {FULL_LINES:,} lines, up to {args.rounds} rounds or "
          f"{args.budget:.0f} s a pair, load average {load:.2f}", flush=True)
    processor_before = processor_times()
    walls = {}
    for pair in RATIOS:
        walls[pair.label] = time_pair(runner, pair, args.rounds, args.budget)
        pair_walls = walls[pair.label]
        print(f"  {pair.label}: {len(pair_walls[pair.top])} rounds, outputs checked", flush=True)
    busy_before, total_before = processor_before
    busy_after, total_after = processor_times()
    busy = (busy_after - busy_before) / max(1, total_after - total_before) * (os.cpu_count() or 1)

    print(f"\ncounting instructions (callgrind) and system calls (strace) on {COUNTED_LINES:,} lines",
          flush=True)
    names = [name for pair in RATIOS for name in (pair.top, pair.bottom)]
    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        instruction_jobs = {name: pool.submit(runner.instructions, name) for name in names}
        instructions = {name: job.result() for name, job in instruction_jobs.items()}
        call_jobs = {name: pool.submit(runner.system_calls, name) for name in names}
        calls = {name: job.result() for name, job in call_jobs.items()}
    # What the programs wrote under strace, checked as their first outputs.
    for pair in RATIOS:
        check_outputs(pair, inputs, out_dir, counted=True)

    cores = os.cpu_count() or 1
    print(f"\nprocessors busy during the timed runs: {busy:.2f} of {cores}"
          + ("   (other work was running: the wall times drift; run again when the machine is quiet)"
             if busy > 1.3 else ""))
    print(f"\n{'':<16}{'-- ' + format(FULL_LINES, ',') + ' lines --':^31}"
          f"{'-- ' + format(COUNTED_LINES, ',') + ' lines --':^60}")
    print(f"{'program':<16}{'wall s':>9}{'min..max s':>15}{'rounds':>7}"
          f"{'instructions':>15}{'/line':>8}{'read':>8}{'write':>8}{'lseek':>7}{'output bytes':>14}")
    median_wall = {}
    for pair in RATIOS:
        for name in (pair.top, pair.bottom):
            times = walls[pair.label][name]
            median_wall[name] = statistics.median(times) / 1e9
            spread = f"{min(times) / 1e9:.3f}..{max(times) / 1e9:.3f}"
            counted, output_bytes = calls[name]
            print(f"{name:<16}{median_wall[name]:>9.3f}{spread:>15}{len(times):>7}"
                  f"{instructions[name]:>15,}{instructions[name] / COUNTED_LINES:>8.0f}"
                  f"{counted['read']:>8,}{counted['write']:>8,}{counted['lseek']:>7,}{output_bytes:>14,}")

    missed = []
    chart_rows = []
    width = max(len(pair.label) for pair in RATIOS) + 2
    print(f"\nratios, ours / the peer's:\n{'':<{width}}{'measure':<40}{'ratio':>8}  {'goal':<8}verdict")
    for pair in RATIOS:
        pair_walls = walls[pair.label]
        paired = [ours / peer for ours, peer in zip(pair_walls[pair.top], pair_walls[pair.bottom])]
        wall_ratio = statistics.median(paired)
        instruction_ratio = instructions[pair.top] / instructions[pair.bottom]
        chart_rows.append({"label": pair.label, "instructions": instruction_ratio, "wall": wall_ratio,
                           "goal": pair.at_most})
        for measure, value in ((f"instructions, {COUNTED_LINES:,} lines", instruction_ratio),
                               (f"median paired wall time, {FULL_LINES:,} lines", wall_ratio)):
            met = pair.met(value)
            if not met:
                missed.append(f"{pair.label} in {measure.split(',')[0]}")
            print(f"{pair.label:<{width}}{measure:<40}{value:>8.2f}  {pair.goal_text():<8}"
                  f"{'met' if met else 'MISSED'}")

    print(f"\nsystem calls of our programs, {COUNTED_LINES:,} lines:")
    for pair in RATIOS:
        counted, output_bytes = calls[pair.top]
        allowed_writes = -(-output_bytes // WRITE_BLOCK) + SYSTEM_CALL_ALLOWANCE
        for call, value, allowed, meaning in (
                ("write", counted["write"], allowed_writes,
                 f"one per {WRITE_BLOCK} bytes of {output_bytes:,} + {SYSTEM_CALL_ALLOWANCE}"),
                ("lseek", counted["lseek"], SYSTEM_CALL_ALLOWANCE, "none per line")):
            met = value <= allowed
            if not met:
                missed.append(f"{pair.top} {call} calls")
            print(f"  {pair.top:<14}{call:<7}{value:>9,}  <= {allowed:<7,} ({meaning})  "
                  f"{'met' if met else 'MISSED'}")

    chart = folder / "programs.svg"
    write_chart(chart_rows, chart)
    print(f"\nchart: {chart}\noutputs, callgrind profiles and strace summaries: {out_dir}")
    if missed:
        print(f"\nverdict: {len(missed)} goal(s) missed: " + "; ".join(missed))
        return 1
    print("\nverdict: every goal met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
