#!/usr/bin/env python3
"""Runs the test suite of a build under valgrind's memcheck.

    check_memory.py <build-dir> [--jobs N]

Every test that ctest lists runs with its own command line and working
folder under memcheck, following the programs that the test starts
(--trace-children) and the processes it forks. A test fails when it fails
on its own, or when memcheck finds an error or a leak in any of its
processes (their logs are printed). Some labels are left out, each for a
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

# Labels whose tests do not run under memcheck, and why.
LEFT_OUT = {
    "hostile": "inputs of a hundred million bytes are bounded in time, and memcheck runs "
               "them tens of times slower; the same reads run here in the end-to-end "
               "cases, and at full size in the sanitizer build",
}

VALGRIND = [
    "valgrind", "--quiet", "--error-exitcode=99", "--leak-check=full",
    "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=definite,possible",
    "--trace-children=yes", "--child-silent-after-fork=no",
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
        if report.strip():
            reports.append(report)
    return test, status, output, reports


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=2)
    arguments = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is not installed (Debian package valgrind)")

    tests, left_out = [], {}
    for test in listed_tests(arguments.build):
        reason = next((label for label in test["labels"] if label in LEFT_OUT), None)
        if reason:
            left_out.setdefault(reason, []).append(test["name"])
        else:
            tests.append(test)
    for label, names in left_out.items():
        print(f"left out: {len(names)} tests labelled {label}: {LEFT_OUT[label]}")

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
