#!/usr/bin/env python3
"""Runs the test suite of a build under valgrind's memcheck.

    check_memory.py <build-dir> [--jobs N] [-R REGEX]

Every test that ctest lists runs with its own command line and working
folder under memcheck, following the programs that the test starts
(--trace-children) and the processes it forks. A test fails when it fails
on its own, or when memcheck finds an error or a leak in any of its
processes (their logs are printed). Some tests are left out, each for a
stated reason. Ends with a line "N passed, N failed".
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Tests that do not run under memcheck, each rule a label or a pattern of
# test names, and why.
LEFT_OUT = [
    ({"name": r"^hardening_hostile\..*(Huge|FormFeeds)"},
     "inputs of ten to a hundred million bytes are bounded in time, and memcheck runs them "
     "tens of times slower; the same reads run here on small inputs, and at full size in "
     "the sanitizer build"),
    ({"name": r"^text_io_files_by_name\.FilesByNameAtTheEnd\.ManyFilesInTurnLeaveNoneOpen"},
     "a hundred thousand opens and closes are bounded in time, and memcheck runs them tens "
     "of times slower; every way of opening and closing a file runs here in the other tests "
     "of files by name"),
    ({"label": "allocator"},
     "they replace the C allocator to count allocations, and memcheck must own it to "
     "check it"),
    ({"name": r"^[a-z_]+_allocation\."},
     "they replace the allocation functions to count allocations, and memcheck must own "
     "them to check them"),
    ({"name": r"^(failures_faults\.|runtime_run\.Faults[./])"},
     "they fault on purpose (reads through null and wild pointers, undefined and "
     "privileged instructions, stack exhaustion), which memcheck reports as the errors "
     "they are, or emulates"),
    ({"label": "compile"},
     "they run the compiler, whose own use of memory is not this project's to check"),
    ({"name": r"^text_io_files_immediate\..*AfterAFaultSignal"},
     "memcheck keeps a fault signal that another process sends from a process blocked in a "
     "terminal read, which then waits on; the same end by a sent signal runs in the "
     "default and sanitizer builds"),
    ({"name": r"^text_io_files_immediate\.ImmediateOnATerminal\.SettingsBackAfterRareSignals"},
     "memcheck keeps the last real-time signal for itself, does not pass SIGSTKFLT on, and "
     "now and then fails an assertion of its own when SIGSYS is sent from another process; "
     "the other signals that end a run run here"),
    ({"name": r"^text_io_files_immediate\.PollingATerminal\.CtrlZ"},
     "memcheck does not stop a process for a stop signal that its handler raises again, "
     "so the job that Ctrl-Z should stop runs on"),
    ({"name": r"^runtime_run\.Senders/"},
     "memcheck now and then fails an assertion of its own (in its system-call wrapper, or its "
     "heap) when a fault signal comes from another process while the program allocates, and "
     "its dying core then repeats the program's output; the same end by a sent signal runs "
     "in the default and sanitizer builds"),
    ({"name": r"^text_io_files_by_name\.FilesByNameAtTheEnd\.NoDescriptorLeftRefusesTheOpen"},
     "memcheck applies the limit of open descriptors itself, after the system has opened the "
     "file, so a create refused for the limit still leaves its file made under it"),
    ({"name": r"^hardening_real_faults\..*Closed"},
     "memcheck's core takes the lowest free descriptors for itself, so a closed standard "
     "descriptor does not stay closed under it"),
]

# Lines of a memcheck log that report no error: its notes on system calls
# it does not model in full.
NOT_ERRORS = re.compile(r"Warning: noted but unhandled ioctl|This could cause spurious value"
                        r"|See README_MISSING_SYSCALL_OR_IOCTL")


def left_out_by(test):
    for rule, reason in LEFT_OUT:
        if "label" in rule and rule["label"] in test["labels"]:
            return reason
        if "name" in rule and re.search(rule["name"], test["name"]):
            return reason
    return None


def errors_in(log):
    lines = [re.sub(r"^==\d+== ?", "", line).strip() for line in log.splitlines()]
    return any(line and not NOT_ERRORS.search(line) for line in lines)


VALGRIND = [
    "valgrind", "--quiet", "--error-exitcode=99", "--leak-check=full",
    "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=definite,possible",
    "--trace-children=yes", "--child-silent-after-fork=no",
    # No gdb server: its pipes, made as the user who starts the test, could
    # not be removed by a test process that gives up its privileges.
    "--vgdb=no",
    "--suppressions=" + os.path.join(HERE, "memcheck.supp"),
]


def listed_tests(build):
    shown = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                           check=True, capture_output=True, text=True).stdout
    for test in json.loads(shown)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        yield {
            "name": test["name"],
            "command": test.get("command"),  # none when its program is not built
            "directory": properties.get("WORKING_DIRECTORY", build),
            "labels": properties.get("LABELS", []),
            "timeout": float(properties.get("TIMEOUT", 60)),
            "environment": properties.get("ENVIRONMENT", []),
            "skip": properties.get("SKIP_REGULAR_EXPRESSION", []),
        }


def run_one(test, logs):
    folder = tempfile.mkdtemp(prefix="memcheck-", dir=logs)
    environment = dict(os.environ)
    for setting in test["environment"]:
        key, _, value = setting.partition("=")
        environment[key] = value
    if not test["command"]:
        return test, "not built", "", []
    command = VALGRIND + ["--log-file=" + os.path.join(folder, "%p.log")] + test["command"]
    try:
        done = subprocess.run(command, cwd=test["directory"], env=environment,
                              capture_output=True, text=True, errors="replace",
                              timeout=max(600.0, 20 * test["timeout"]))
        status, output = done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired as expired:
        status, output = "timed out", str(expired.stdout or "")
    reports = []
    for log in sorted(os.listdir(folder)):
        with open(os.path.join(folder, log), errors="replace") as text:
            report = text.read()
        if errors_in(report):
            reports.append(report)
    return test, status, output, reports


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("-R", "--regex", default="", help="only the tests whose name matches")
    arguments = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is not installed (Debian package valgrind)")
    cache = os.path.join(arguments.build, "CMakeCache.txt")
    with open(cache) as settings:
        if re.search(r"^USE_SEQ_SEARCH_STATIC_PROGRAM:\w+=(ON|TRUE|1)$", settings.read(), re.M):
            sys.exit("the program of this build is linked statically, so memcheck cannot see "
                     "its heap: configure with -DUSE_SEQ_SEARCH_STATIC_PROGRAM=OFF")

    tests, left_out = [], {}
    for test in listed_tests(arguments.build):
        if not re.search(arguments.regex, test["name"]):
            continue
        reason = left_out_by(test)
        if reason:
            left_out.setdefault(reason, []).append(test["name"])
        else:
            tests.append(test)
    for reason, names in left_out.items():
        print(f"left out, {len(names)} tests: {reason}")
        for name in names:
            print(f"  {name}")

    failed, skipped = [], []
    logs = tempfile.mkdtemp(prefix="check-memory-")
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        runs = [pool.submit(run_one, test, logs) for test in tests]
        for number, finished in enumerate(concurrent.futures.as_completed(runs), 1):
            test, status, output, reports = finished.result()
            good = status == 0 and not reports
            skip = good and any(re.search(pattern, output) for pattern in test["skip"])
            verdict = "skipped" if skip else "passed" if good else "FAILED"
            print(f"{number}/{len(tests)} {verdict}: {test['name']}", flush=True)
            if skip:
                skipped.append(test["name"])
            elif not good:
                failed.append(test["name"])
                print(f"  exit status {status}\n{output[-4000:]}")
                for report in reports:
                    print(report)
    shutil.rmtree(logs, ignore_errors=True)

    if failed:
        print("failed under memcheck:\n  " + "\n  ".join(sorted(failed)))
    not_run = len(skipped) + sum(len(names) for names in left_out.values())
    print(f"{len(tests) - len(failed) - len(skipped)} passed, {len(failed)} failed, "
          f"{not_run} skipped")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
