#!/usr/bin/env python3
"""The external symbols of the run-time's static libraries stay in the
public namespaces, so that a program that links them meets none of their
names at link time but those it was given.

  check_symbols.py LIBRARY.a ...

Lists the defined global symbols of each library (nm, by mangled name) and
fails on any that does not belong to the namespaces failures, text_io,
runtime or seq_search: a function, a variable, a local static, a guard
variable, a type's typeinfo or vtable, or the reference to a typeinfo that
unwinding tables keep. Allowed besides, since the compiler makes them and
they name nothing of the run-time's: the reference to the C++ personality
routine (DW.ref.__gxx_personality_v0), the reference to the typeinfo of a
standard type that a handler takes (DW.ref to "typeinfo for
std::exception"), weak instantiations of the
standard library's own templates (std::, __gnu_cxx::), which every program
that uses them holds as well and the linker merges, and two things clang
makes weak in every object that needs them: its helper
__clang_call_terminate, and the typeinfo of a function type (such as
"typeinfo for void ()"), which the undefined-behaviour sanitizer's check
of calls through function pointers asks for.
"""
import re
import subprocess
import sys

PUBLIC = ("8failures", "7text_io", "7runtime", "10seq_search")
# A weak instantiation of the standard library: a function or a local
# static or its guard, in std:: (St) or __gnu_cxx::.
STANDARD = re.compile(r"^(?:_ZG[VR]Z|_ZZ|_Z)(?:N[rVKRO]*)?(?:St|9__gnu_cxx)")
ALLOWED = {"DW.ref.__gxx_personality_v0"}
WEAK_ALLOWED = {"__clang_call_terminate"}
# The typeinfo (I) or its name (S) of a function type (F).
FUNCTION_TYPEINFO = re.compile(r"^_ZT[IS]F")
# The typeinfo of a type in std::, which a handler of it refers to.
STANDARD_TYPEINFO = re.compile(r"^_ZTIN?St")
WEAK = set("WVuw")


def namespace_of(symbol):
    """The first name of a mangled nested name, its length before it
    ("8failures"), or None. A typeinfo, vtable or guard variable (_ZT, _ZG)
    and a local entity (Z) are named by what they belong to; a member
    function's qualifiers (r V K R O) follow the N."""
    name = symbol[len("DW.ref."):] if symbol.startswith("DW.ref.") else symbol
    match = re.match(r"^(?:_ZT[ISVT]|_ZG[VR]|_ZT[HW]|_Z)Z?N[rVKRO]*(\d+)", name)
    if not match:
        return None
    length = int(match.group(1))
    start = match.end()
    return match.group(1) + name[start:start + length]


def outside(symbol, kind):
    if symbol in ALLOWED:
        return False
    if namespace_of(symbol) in PUBLIC:
        return False
    plain = symbol[len("DW.ref."):] if symbol.startswith("DW.ref.") else symbol
    if kind in WEAK and (plain in WEAK_ALLOWED or FUNCTION_TYPEINFO.match(plain)):
        return False
    if kind in WEAK and symbol.startswith("DW.ref.") and STANDARD_TYPEINFO.match(plain):
        return False
    return not (kind in WEAK and STANDARD.match(plain))


def main():
    libraries = sys.argv[1:]
    if not libraries:
        sys.exit("usage: check_symbols.py LIBRARY.a ...")
    strays = []
    for library in libraries:
        listed = subprocess.run(["nm", "-g", "--defined-only", library],
                                capture_output=True, text=True, check=True).stdout
        for line in listed.splitlines():
            fields = line.split()
            if len(fields) != 3:
                continue
            _, kind, symbol = fields
            if outside(symbol, kind):
                strays.append((library, kind, symbol))
    for library, kind, symbol in strays:
        shown = subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip()
        print(f"FAILED: {library}: {kind} {shown} ({symbol}) is outside the public namespaces")
    if strays:
        return 1
    print(f"ok: the external symbols of {len(libraries)} libraries are in "
          "failures::, text_io::, runtime:: and seq_search::")
    return 0


if __name__ == "__main__":
    sys.exit(main())
