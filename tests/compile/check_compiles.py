#!/usr/bin/env python3
"""Compiles what the public headers promise about compiling.

  check_compiles.py --compiler CXX [-I DIR ...] [--examples HEADER ...]
                    [--markdown FILE ...] [--must-fail FILE ...]

--examples: every usage example in the headers' comments compiles on its
own. An example is the comment block that follows a line "// Example:";
its code lines are indented four blanks past the comment mark, and a block
indented as a whole (a member's comment inside a class) is read past that
indentation. Each is
compiled as a translation unit of its own, under the strict warning set.

--markdown: every C++ block of a Markdown file (a fence opened by "```cpp")
compiles on its own, as written, includes and all: the README's code is
what a newcomer copies first.

--must-fail: each file must not compile, and for the reason it names: a
line "// expected error: TEXT" somewhere in the file, TEXT being a part of
the compiler's message.

--misuse-table FILE --headers HEADER ...: each row of the table
("statement | expected error"; "#" starts a comment line) must not compile,
for the reason it names, when it is written in a function after the
headers given (an "#include" row before them); the function with no row
must compile, so that a row fails for its own sake.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

CODE_PREFIX = "//     "
STRICT = ["-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Wpedantic", "-Werror"]


def examples_of(header):
    """Yields (line number, code) for each example block of `header`."""
    with open(header, encoding="utf-8") as text:
        lines = text.read().splitlines()
    index = 0
    while index < len(lines):
        if lines[index].strip() != "// Example:":
            index += 1
            continue
        # A comment inside a class is indented with the member it describes:
        # the example's lines are taken past the indentation of its mark.
        indent = lines[index][: len(lines[index]) - len(lines[index].lstrip())]
        start = index + 1
        code = []
        index += 1
        while index < len(lines) and lines[index].startswith(indent + "//"):
            line = lines[index][len(indent):]
            if line.startswith(CODE_PREFIX):
                code.append(line[len(CODE_PREFIX):])
            elif line.strip() == "//":
                code.append("")
            else:
                break
            index += 1
        yield start, "\n".join(code).strip() + "\n"


def cpp_blocks_of(markdown):
    """Yields (line number, code) for each C++ block of `markdown`."""
    with open(markdown, encoding="utf-8") as text:
        lines = text.read().splitlines()
    index = 0
    while index < len(lines):
        if lines[index].strip() != "```cpp":
            index += 1
            continue
        start = index + 2
        index += 1
        code = []
        while index < len(lines) and lines[index].strip() != "```":
            code.append(lines[index])
            index += 1
        yield start, "\n".join(code).strip() + "\n"


def compile_text(compiler, includes, text):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as source:
        source.write(text)
    try:
        command = [compiler, *STRICT, *[f"-I{d}" for d in includes], source.name]
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr
    finally:
        os.unlink(source.name)


def misuse_source(headers, row=""):
    """A translation unit that includes `headers` and holds `row`: an
    include before them, a statement in a function after them."""
    top = row if row.startswith("#include") else ""
    body = "" if row.startswith("#include") else row
    includes = "".join(f'#include "{header}"\n' for header in headers)
    return f"#include <cstdio>\n{top}\n{includes}\nvoid misuse() {{\n    {body}\n}}\n"


def check_misuse_table(options):
    """The rows of the misuse table; gives the number that failed."""
    failed = 0
    status, output = compile_text(options.compiler, options.includes,
                                  misuse_source(options.headers))
    if status != 0:
        print(f"FAILED: the misuse table's frame does not compile on its own:\n{output}")
        return 1
    with open(options.misuse_table, encoding="utf-8") as table:
        rows = [line.rsplit("|", 1) for line in table.read().splitlines()
                if line.strip() and not line.startswith("#") or line.startswith("#include")]
    for statement, expected in ((row[0].strip(), row[1].strip()) for row in rows):
        status, output = compile_text(options.compiler, options.includes,
                                      misuse_source(options.headers, statement))
        if status == 0:
            failed += 1
            print(f"FAILED: `{statement}` compiles, and must not")
        elif expected not in output:
            failed += 1
            print(f"FAILED: `{statement}` fails to compile, but not for '{expected}':\n{output}")
        else:
            print(f"ok: `{statement}` does not compile ({expected})")
    if not rows:
        print("FAILED: the misuse table has no row")
        failed += 1
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("-I", dest="includes", action="append", default=[])
    parser.add_argument("--examples", nargs="*", default=[])
    parser.add_argument("--markdown", nargs="*", default=[])
    parser.add_argument("--must-fail", nargs="*", default=[])
    parser.add_argument("--misuse-table")
    parser.add_argument("--headers", nargs="*", default=[])
    options = parser.parse_args()

    failed = 0
    examples = 0
    for markdown in options.markdown:
        blocks = 0
        for line, code in cpp_blocks_of(markdown):
            blocks += 1
            status, output = compile_text(options.compiler, options.includes, code)
            where = f"{os.path.relpath(markdown)}:{line}"
            if status == 0:
                print(f"ok: the C++ block at {where} compiles")
            else:
                failed += 1
                print(f"FAILED: the C++ block at {where} does not compile:\n{code}\n{output}")
        if blocks == 0:
            failed += 1
            print(f"FAILED: no C++ block found in {os.path.relpath(markdown)}")

    for header in options.examples:
        for line, code in examples_of(header):
            examples += 1
            status, output = compile_text(options.compiler, options.includes, code)
            where = f"{os.path.relpath(header)}:{line}"
            if status == 0:
                print(f"ok: the example at {where} compiles")
            else:
                failed += 1
                print(f"FAILED: the example at {where} does not compile:\n{code}\n{output}")
    if options.examples and examples == 0:
        failed += 1
        print("FAILED: no example found in the headers given")

    if options.misuse_table:
        failed += check_misuse_table(options)

    for path in options.must_fail:
        with open(path, encoding="utf-8") as text:
            source = text.read()
        expected = re.findall(r"^// expected error: (.+)$", source, re.MULTILINE)
        status, output = compile_text(options.compiler, options.includes, source)
        name = os.path.relpath(path)
        if not expected:
            failed += 1
            print(f"FAILED: {name} names no expected error")
        elif status == 0:
            failed += 1
            print(f"FAILED: {name} compiles, and must not")
        elif not all(part in output for part in expected):
            failed += 1
            print(f"FAILED: {name} fails to compile, but not for {expected}:\n{output}")
        else:
            print(f"ok: {name} does not compile ({'; '.join(expected)})")

    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
