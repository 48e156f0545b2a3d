"""The ratios that make bench reports, and the goals it holds a build to.

Each ratio divides the cost per number of one case by another's; above 1
the first case costs more. A goal is judged on instructions per number,
which callgrind counts exactly and repeatably, so that a busy machine
cannot fail a build that did not regress (count_instructions.py); the same
ratio of wall times is printed beside it for information. Where a goal was
first set on wall times, its instruction bound is the level this code
reached when the goal moved to instructions, less a margin for the
compiler's moods: fscanf / get was at least 3 in wall time, 2.95 in
instructions; get / the hand loop at most 1.5 in wall time, 1.79 in
instructions (the loop's getc_unlocked is cheaper per instruction than
our buffered reads, which take more but simpler ones).
"""
from dataclasses import dataclass
from typing import Optional


@dataclass(frozen=True)
class Ratio:
    label: str
    top: str            # the case divided
    bottom: str         # the case it is divided by
    at_least: Optional[float] = None
    at_most: Optional[float] = None

    def goal_text(self):
        if self.at_least is not None:
            return f">= {self.at_least}"
        if self.at_most is not None:
            return f"<= {self.at_most}"
        return ""

    def met(self, ratio):
        """True, False, or None for a ratio reported without a goal."""
        if self.at_least is not None:
            return ratio >= self.at_least
        if self.at_most is not None:
            return ratio <= self.at_most
        return None


READING = [
    Ratio("fscanf / get", "read/fscanf", "read/get", at_least=2.8),
    Ratio("get / getc_unlocked loop", "read/get", "read/getc_unlocked_loop", at_most=1.9),
    Ratio("get / from_chars in memory", "read/get", "read/from_chars_in_memory"),
    # The named file's wall time includes what the kernel does on a reset
    # (emptying the file written), which the case over the benchmark's own
    # stream does not do; in instructions a file that the layer opened costs
    # at most 5% more per number.
    Ratio("get, named file / get", "read/get_named_file", "read/get", at_most=1.05),
    # In memory there is no stream on either side: the conversions alone.
    Ratio("get in memory / from_chars in memory", "memory/get", "read/from_chars_in_memory",
          at_most=1.0),
    # Each width's numbers uniform over its range: about as many characters
    # per number for both, the signed ones' sign included.
    Ratio("get uint64 / get int64", "read/get_uint64", "read/get_int64", at_most=1.10),
    # try_get over a file with every other line bad (passed over with
    # skip_line), per line, beside every line good: a bad line costs at most
    # twice a good one, bad / good = 2 * ratio - 1 <= 2.
    Ratio("try_get half bad / all good", "try/get_half_bad", "try/get_all_good", at_most=1.5),
]
WRITING = [
    Ratio("fprintf(\"%d\\n\") / put+new_line", "write/fprintf_d_newline", "write/put_new_line",
          at_least=2.0),
    Ratio("fprintf(\"%d\") / put", "write/fprintf_d", "write/put", at_least=2.0),
    Ratio("put+new_line / to_chars+fwrite", "write/put_new_line", "write/to_chars_fwrite_newline"),
    Ratio("put+new_line, named file / put+new_line", "write/put_new_line_named_file",
          "write/put_new_line", at_most=1.05),
    Ratio("put into a buffer / to_chars", "memory/put", "memory/to_chars", at_most=1.1),
    Ratio("put uint64 / put int64", "write/put_uint64", "write/put_int64", at_most=1.10),
]
# Whole lines of the number file, checked as they come: into a string of
# one's own and through the range, against get_line into a buffer, which
# copies the same runs from the stream's buffer; and get_line against the
# C library's getline on the bare stream.
LINES = [
    Ratio("read_line / get_line into a buffer", "lines/read_line", "lines/get_line_buffer"),
    Ratio("lines range / get_line into a buffer", "lines/range", "lines/get_line_buffer"),
    Ratio("get_line into a string / into a buffer", "lines/get_line_string",
          "lines/get_line_buffer"),
    Ratio("get_line into a buffer / POSIX getline", "lines/get_line_buffer",
          "lines/posix_getline"),
]
SECTIONS = (("reading", READING), ("writing", WRITING), ("lines", LINES))
CASES = sorted({case for _, ratios in SECTIONS for ratio in ratios for case in (ratio.top, ratio.bottom)})


# make bench-programs (real_programs.py): each real program over the tool
# a user would pick instead, on the same input in the same run. Each ratio
# is judged twice: on the instructions of a whole run on the smaller input
# (callgrind, exec to exit) and on the median of the paired wall times on
# the large one. top and bottom name programs of real_programs.PROGRAMS.
PROGRAMS = [
    # numbered lays its lines out as cat -n does (two blanks where cat
    # writes a tab): at most twice what cat costs.
    Ratio("numbered / cat -n", "numbered", "cat -n", at_most=2.0),
    Ratio("hex / awk printf", "hex", "awk printf", at_most=1.0),
    # sum reads integers where awk splits each line into fields and turns
    # the field into a floating-point number: half awk's cost at most.
    Ratio("sum / awk sum", "sum", "awk sum", at_most=0.5),
    Ratio("wrap, text files / wrap, iostreams", "wrap_text_io", "wrap_iostreams", at_most=1.0),
]
# The system calls of a run of each of our programs: output written in
# blocks, at most one write per WRITE_BLOCK bytes of output (rounded up)
# plus SYSTEM_CALL_ALLOWANCE, which leaves room for the writes at the start
# and the end of a run and where something waits on the output; and no
# seeking per line: at most SYSTEM_CALL_ALLOWANCE calls of lseek a run.
WRITE_BLOCK = 4096
SYSTEM_CALL_ALLOWANCE = 16
