#!/usr/bin/env python3
"""Every CTest test that runs a GoogleTest program of the tree reports a skip as skipped.

The tree's GoogleTest main() (tests/support/TestMain.cpp) ends a run in which a test skipped and
none failed with exit status 77; CTest reports that as skipped only where the test's
SKIP_RETURN_CODE is 77 (else as failed). This check lists the tests of a build tree
(ctest --show-only=json-v1) and fails for each one whose command runs such a program, directly
or through a script it is given to, without SKIP_RETURN_CODE 77.

Usage: skip_codes_check.py <ctest> <build tree>
"""

import json
import os
import subprocess
import sys

# Text of TestMain.cpp's main(), found in every program built with it.
MARKER = b"which CTest reports as skipped"


def is_test_program(path, seen={}):
    if path not in seen:
        seen[path] = False
        if os.path.isfile(path):
            with open(path, "rb") as f:
                data = f.read()
            seen[path] = data[:4] == b"\x7fELF" and MARKER in data
    return seen[path]


def main(argv):
    ctest, build = argv[1], argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True).stdout
    faults, runs = [], 0
    for test in json.loads(listing)["tests"]:
        programs = [w for w in test.get("command", []) if is_test_program(w)]
        if not programs:
            continue
        runs += 1
        code = {p["name"]: p["value"] for p in test.get("properties", [])}.get("SKIP_RETURN_CODE")
        if code != 77:
            faults.append(f"{test['name']}: runs {os.path.basename(programs[0])} but its "
                          f"SKIP_RETURN_CODE is {code}, not 77: a skip would count as "
                          "failed")
    for line in faults:
        print(line)
    if runs == 0:
        print("skip_codes_check: no test runs a GoogleTest program of the tree")
        return 1
    if faults:
        return 1
    print(f"skip_codes_check: each of the {runs} tests that run a GoogleTest program reports a "
          "skip as skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
