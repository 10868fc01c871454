#!/usr/bin/env python3
"""Judges one ctest run from the JUnit file that ctest wrote (a test preset's outputJUnitFile, or
--output-junit), for tools/part.sh and anyone else who runs ctest:

  tools/ctest-junit.py JUNIT [SKIPPED_TESTS]

A test passes when ctest ran it and it passed (status "run"), or when ctest reports it skipped
(SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION) and its output says why: a line "skipped: REASON",
or GoogleTest's message after "Skipped". Any other status fails: a test that failed, one that
ctest could not start ("notrun": a missing program or required file, a failed fixture), one that
is disabled, a skip that gives no reason. SKIPPED_TESTS is the build's list of tests left out
when it was configured, one "NAME (REASON)" a line (tests/CMakeLists.txt writes it).

Prints on the first line "N passed, M skipped" and exits 0 when every test passes; else
"FAILED: K of N tests: NAME (WHY), ..." and then the lines that show why each failed, and
exits 1. Every skip follows as a line "skipped<TAB>REASON<TAB>NAME". The caller must also check
ctest's own exit status: a ctest killed partway may leave an earlier run's file behind.

A test whose program wine ran once more after wine's own failure (cmake/toolchains/wine-run.sh
says so in its output) is judged by its second run, and named on a line "rerun<TAB>NAME".
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

SKIPS = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")
TAIL = 8  # lines of output shown of each failed test
FAULT = re.compile(r": Failure$|^lista: |^==\d+== ?ERROR: ")
RERUN = "wine-run: wine failed on its own"


def reason_given(output):
    lines = [line.rstrip() for line in output.splitlines()]
    for line in lines:
        if line.startswith("skipped: "):
            return line[len("skipped: "):]
    for line, following in zip(lines, lines[1:]):
        if line.endswith(": Skipped") and following.strip():
            return following.strip()
    return None


def shown(name):
    """A name without the value that GoogleTest's discovery appends, which the name says."""
    return name.split("  # GetParam() = ")[0]


def excerpt(case):
    """The lines that show why a test failed: from GoogleTest's first failure, the list's
    self-check's message or a sanitizer's or libFuzzer's first ERROR up to GoogleTest's summary;
    else the last lines of the output."""
    lines = (case.findtext("system-out") or "").rstrip().splitlines()
    first = next((i for i, line in enumerate(lines) if FAULT.search(line)), None)
    if first is None:
        return lines[-TAIL:]
    end = next((i for i, line in enumerate(lines) if line.startswith("[  FAILED  ]")), len(lines))
    return lines[first:min(end, first + TAIL)]


def judge(case):
    """(None, None) for a pass, ("skipped", REASON) for a skip, or (WHY, None) for a fault."""
    status, skipped = case.get("status"), case.find("skipped")
    output = case.findtext("system-out") or ""
    if status == "run" and case.find("failure") is None:
        return None, None
    if status == "notrun" and skipped is not None:
        message = skipped.get("message", "")
        if message.startswith(SKIPS):
            reason = reason_given(output)
            return ("skipped", reason) if reason else ("skipped without saying why", None)
        return message or "not run", None
    return {"fail": "failed", "disabled": "disabled"}.get(status, f"status {status}"), None


def main(argv):
    if len(argv) not in (1, 2):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        suite = ElementTree.parse(argv[0]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"FAILED: no whole JUnit file from ctest: {error}")
        return 1
    cases = suite.findall("testcase")
    if suite.tag != "testsuite" or suite.get("tests") != str(len(cases)) or not cases:
        print(f"FAILED: {argv[0]} is not a whole ctest JUnit file ({len(cases)} results)")
        return 1
    faults, skips = [], []
    for case in cases:
        why, reason = judge(case)
        if why == "skipped":
            skips.append((reason, case.get("name")))
        elif why:
            faults.append((case, why))
    passed = len(cases) - len(skips) - len(faults)
    if len(argv) == 2 and os.path.exists(argv[1]):
        with open(argv[1], encoding="utf-8") as listing:
            for line in filter(None, map(str.strip, listing)):
                name, _, reason = line.partition(" (")
                skips.append((reason[:-1] + " (left out when configured)", name))
    if faults:
        named = ", ".join(f"{shown(case.get('name'))} ({why})" for case, why in faults)
        print(f"FAILED: {len(faults)} of {len(cases)} tests: {named}")
        for case, why in faults:
            print(f"--- {shown(case.get('name'))} ({why}):")
            print("\n".join("    " + line for line in excerpt(case)) or "    (no output)")
    else:
        print(f"{passed} passed, {len(skips)} skipped")
    for reason, name in skips:
        print(f"skipped\t{reason}\t{name}")
    for case in cases:
        if RERUN in (case.findtext("system-out") or ""):
            print(f"rerun\t{shown(case.get('name'))}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
