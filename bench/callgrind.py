"""Reading the output file of valgrind's callgrind, for the benchmark
scripts: the instructions of the whole run, the instructions spent in each
object file, and the calls counted between functions.

The file is a list of lines. Those that name something set the current
object (ob=), function (fn=) or called object and function (cob=, cfn=);
a name is given once as "(id) name" and later by "(id)" alone, objects and
functions each in a table of their own. A cost line (positions, then the
costs, the first being the instructions) belongs to the current object; the
cost line right after a "calls=COUNT ..." line is the inclusive cost of
that call, already counted in the callee, and is left out of the object's
own. The whole run's total is the "summary:" or "totals:" line.

    profile = callgrind.read_profile(path)
    profile.total                       # instructions of the whole run
    profile.instructions_by_object      # {"/usr/lib/.../libc.so.6": ...}
    profile.calls[("main", "malloc")]   # calls from main to malloc
"""
import re
from dataclasses import dataclass, field
from pathlib import Path

_COMPRESSED_NAME = re.compile(r"\((\d+)\)(?:\s+(.*))?$")
_TOTAL = re.compile(r"^(?:summary|totals):\s*(\d+)", re.MULTILINE)


@dataclass
class Profile:
    total: int = 0
    instructions_by_object: dict = field(default_factory=dict)
    # (caller, callee) -> calls, by function name.
    calls: dict = field(default_factory=dict)


def _name(descriptor, table, unknown):
    """The name that a descriptor gives, noting a compressed name's first
    spelling in `table`."""
    match = _COMPRESSED_NAME.match(descriptor)
    if not match:
        return descriptor
    if match.group(2):
        table[match.group(1)] = match.group(2)
    return table.get(match.group(1), unknown)


def total_instructions(text):
    """The instructions of the whole run, from a file's text; None if the
    file has no total."""
    match = _TOTAL.search(text)
    return int(match.group(1)) if match else None


def read_profile(path):
    """The profile of a callgrind output file. Raises ValueError for a file
    without a total."""
    text = Path(path).read_text(errors="replace")
    profile = Profile()
    total = total_instructions(text)
    if total is None:
        raise ValueError(f"no instruction total in {path}")
    profile.total = total

    objects, functions = {}, {}
    position_fields = 1
    current_object = "???"
    caller = callee = None
    after_call = False
    for line in text.splitlines():
        if line.startswith("positions:"):
            position_fields = len(line.split()) - 1
        elif line.startswith(("ob=", "cob=")):
            key, descriptor = line.split("=", 1)
            name = _name(descriptor, objects, "???")
            if key == "ob":
                current_object = name
        elif line.startswith(("fn=", "cfn=")):
            key, descriptor = line.split("=", 1)
            name = _name(descriptor, functions, "")
            if key == "cfn":
                callee = name
            else:
                caller = name
        elif line.startswith("calls="):
            if callee is not None:
                count = int(line.split("=", 1)[1].split()[0])
                profile.calls[(caller, callee)] = profile.calls.get((caller, callee), 0) + count
                callee = None
            after_call = True
        elif line[:1].isdigit() or line[:1] in "+-*":
            if after_call:
                after_call = False
                continue
            fields = line.split()
            if len(fields) > position_fields:
                profile.instructions_by_object[current_object] = (
                    profile.instructions_by_object.get(current_object, 0) + int(fields[position_fields]))
    return profile
