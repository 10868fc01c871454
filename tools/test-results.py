#!/usr/bin/env python3
"""Reads the JUnit files that ctest writes (each test preset's output.outputJUnitFile) and says
whether a test run really finished, and what it failed and skipped.

  tools/test-results.py check PART PRESET [JUNIT]
      The run of test preset PRESET is PART's: passes when JUNIT (default build/PRESET/junit.xml)
      exists, is a complete JUnit file, holds a result for every test that
      `ctest --preset PRESET --show-only=json-v1` lists, and none of them failed. Otherwise it
      prints one line "PART: FAILED: ..." that says why, naming the failed tests (a test whose
      program printed nothing at all is marked "no output"), and exits 1. A ctest killed by any
      signal writes no file or an incomplete one, so its run fails here even where the
      `cmake --workflow` that ran it exited 0. Remove the old file before the run.
  tools/test-results.py failures PRESET [JUNIT]
      The failed tests of a run that check finds complete, one a line: "output<TAB>NAME", or
      "no output<TAB>NAME" for a test that printed nothing of its own: wine's "wine client error:"
      lines and GoogleTest's heading up to "[ RUN ]" aside (tools/test-platforms.sh runs those
      once more). Exits 1, printing why,
      when the run is not complete.
  tools/test-results.py verdict NAME SECONDS PART[=PRESET[,PRESET...]]...
      The last lines of NAME (make test): the tests the PRESETs' runs skipped, one line per
      reason naming the tests (or their GoogleTest suite, when all of its tests in that build
      were skipped for it), then "NAME: passed (SECONDS s): PART...", with the parts skipped
      and why: a part is skipped when build/PART.skipped exists, its one line the reason.

  tools/test-results.py skips JUNIT...
      One line per test the JUnit files skipped, "NAME (REASON)": for a test that runs a build's
      own ctest (--output-junit FILE) and checks what it skipped.

The reason of a skipped test is its output's line "skipped: REASON" (the skips of
lista_add_test and tests/testlib.sh), else GoogleTest's message after "Skipped", else its last
line of output. Run it from the source tree, as make does: paths are relative to it.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

def junit_path(preset):
    return os.path.join("build", preset, "junit.xml")


def read_junit(path):
    """The test cases of a complete JUnit file, or a string saying what is wrong with it."""
    if not os.path.exists(path):
        return f"no {path}: its ctest did not finish (killed, or the workflow stopped before it)"
    try:
        suite = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        return f"{path} is incomplete ({error}): its ctest did not finish"
    cases = suite.findall("testcase")
    if suite.tag != "testsuite" or suite.get("tests") != str(len(cases)):
        return f"{path} is not a whole ctest JUnit file ({len(cases)} results)"
    return cases


def registered(preset):
    """The names of the tests that PRESET's run selects, from ctest itself."""
    # Listing alone, ctest would still write the preset's JUnit file, empty: it goes to a
    # scratch folder. Not to os.devnull: ctest writes the file beside and renames it over the
    # path, which as root replaces /dev/null with a regular file.
    with tempfile.TemporaryDirectory() as scratch:
        listing = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1",
                                  "--output-junit", os.path.join(scratch, "junit.xml")],
                                 capture_output=True, text=True, check=False)
    if listing.returncode != 0:
        return None
    return [test["name"] for test in json.loads(listing.stdout)["tests"]]


def output_of(case):
    out = case.find("system-out")
    return out.text or "" if out is not None else ""


def skip_reason(case):
    lines = [line.rstrip() for line in output_of(case).splitlines()]
    for line in lines:
        if line.startswith("skipped: "):
            return line[len("skipped: "):]
    for line, following in zip(lines, lines[1:]):
        if line.endswith(": Skipped") and following:
            return following
    for line in reversed(lines):
        if line:
            return line
    skipped = case.find("skipped")
    return skipped.get("message", "no reason given") if skipped is not None else "no reason given"


def shown(name):
    """A test's name as a line shows it: without the parameter's value that GoogleTest's
    discovery appends ("  # GetParam() = ..."), which the case's own name already says."""
    return name.split("  # GetParam() = ")[0]


def failed(case):
    return case.get("status") == "fail" or case.find("failure") is not None


def check(part, preset, path=None):
    path = path or junit_path(preset)
    cases = read_junit(path)
    if isinstance(cases, str):
        print(f"{part}: FAILED: {cases}")
        return 1
    names = registered(preset)
    if names is None:
        print(f"{part}: FAILED: ctest --preset {preset} cannot list its tests")
        return 1
    reported = {case.get("name") for case in cases}
    missing = [name for name in names if name not in reported]
    if missing:
        print(f"{part}: FAILED: its ctest ended early, {len(cases)} of {len(names)} tests"
              f" reported, none from {missing[0]} on ({len(missing)} missing)")
        return 1
    bad = [shown(case.get("name")) + (" (no output)" if printed_nothing(case) else "")
           for case in cases if failed(case)]
    skipped = sum(1 for case in cases if case.get("status") == "notrun" and not failed(case))
    if bad:
        print(f"{part}: FAILED: {len(bad)} of {len(cases)} tests failed: {', '.join(bad)}")
        return 1
    print(f"{part}: {len(cases) - skipped} tests passed, {skipped} skipped ({preset})")
    return 0


def failures(preset, path=None):
    path = path or junit_path(preset)
    cases = read_junit(path)
    names = registered(preset) if not isinstance(cases, str) else None
    if isinstance(cases, str) or names is None:
        print(cases if isinstance(cases, str) else f"ctest --preset {preset} cannot list its tests")
        return 1
    reported = {case.get("name") for case in cases}
    if any(name not in reported for name in names):
        print(f"{path} lacks tests that ctest --preset {preset} lists: its ctest ended early")
        return 1
    for case in cases:
        if failed(case):
            print(("no output" if printed_nothing(case) else "output") + "\t" + case.get("name"))
    return 0


# What GoogleTest prints of its own before a test's body runs, up to its "[ RUN ]" line.
GTEST_HEADING = re.compile(r"Running main\(\) from |Note: Google Test filter = |"
                           r"Note: Randomizing tests' orders|\[==========\] Running \d+ tests? |"
                           r"\[----------\] Global test environment set-up\.|"
                           r"\[----------\] \d+ tests? from |\[ RUN      \] ")


def printed_nothing(case):
    """No output at all from the test itself: none, only wine's own line that the program lost
    its wineserver, or GoogleTest's heading up to "[ RUN ]" and nothing after it (the program
    died before the test said anything, as under wine under load). A test that printed a single
    line of its own, a failed assertion's above all, printed something."""
    lines = [line for line in output_of(case).splitlines()
             if line.strip() and not line.startswith("wine client error:")]
    return all(GTEST_HEADING.match(line) for line in lines)


def named(tests, all_tests):
    """The tests' names, a GoogleTest suite named once as SUITE.* when all of it is there."""
    suites = {}
    for name in tests:
        if "." in name:
            suites.setdefault(name.split(".")[0], []).append(name)
    whole = {suite for suite, members in suites.items()
             if len(members) > 1 and len(members) == sum(
                 1 for other in all_tests if other.split(".")[0] == suite and "." in other)}
    result, seen = [], set()
    for name in tests:
        suite = name.split(".")[0] if "." in name else None
        if suite in whole:
            if suite not in seen:
                seen.add(suite)
                result.append(f"{suite}.* ({len(suites[suite])} tests)")
        else:
            result.append(shown(name))
    return result


def verdict(name, seconds, parts):
    reasons, passed, skipped_parts = {}, [], []
    for part_spec in parts:
        part, _, presets = part_spec.partition("=")
        marker = os.path.join("build", part + ".skipped")
        if os.path.exists(marker):
            with open(marker, encoding="utf-8") as file:
                skipped_parts.append(f"{part} ({file.read().strip()})")
            continue
        passed.append(part)
        for preset in filter(None, presets.split(",")):
            cases = read_junit(junit_path(preset))
            if isinstance(cases, str):
                print(f"{name}: FAILED in part {part}: {cases}")
                return 1
            all_tests = [case.get("name") for case in cases]
            by_reason = {}
            for case in cases:
                if case.get("status") == "notrun" and not failed(case):
                    by_reason.setdefault(skip_reason(case), []).append(case.get("name"))
            for reason, tests in by_reason.items():
                reasons.setdefault(reason, []).append(
                    f"{preset}: {', '.join(named(tests, all_tests))}")
    if reasons:
        print(f"{name}: tests skipped, one line per reason (reason: build: tests):")
        for reason in sorted(reasons):
            print(f"  {reason}: {'; '.join(reasons[reason])}")
    took = int(time.time()) - int(seconds)
    also = f"; skipped: {'; '.join(skipped_parts)}" if skipped_parts else ""
    print(f"{name}: passed ({took} s): {' '.join(passed) or 'none'}{also}")
    return 0


def skips(paths):
    for path in paths:
        cases = read_junit(path)
        if isinstance(cases, str):
            print(cases, file=sys.stderr)
            return 1
        for case in cases:
            if case.get("status") == "notrun" and not failed(case):
                print(f"{case.get('name')} ({skip_reason(case)})")
    return 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "check" and len(argv) <= 4:
        return check(*argv[1:])
    if len(argv) in (2, 3) and argv[0] == "failures":
        return failures(*argv[1:])
    if len(argv) >= 3 and argv[0] == "verdict":
        return verdict(argv[1], argv[2], argv[3:])
    if len(argv) >= 2 and argv[0] == "skips":
        return skips(argv[1:])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
