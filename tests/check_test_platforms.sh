#!/usr/bin/env bash
# Checks how make test-platforms judges a platform (tools/test-platforms.sh), on a scratch tree
# with the project's tools and two platforms of its own: a platform passes only when its ctest
# ran every test to its end and none failed; a failed test fails it, named; a test that failed
# with no output of its own (none, only wine's line that its program lost the wineserver, or
# GoogleTest's heading ending at "[ RUN ]") is run once more, alone, and the platform's line
# says so and how that went; a test that printed anything of its own is never run again; a
# ctest killed partway fails the platform, whatever cmake --workflow exits with. The platforms
# are listed from the presets. And wine-run.sh stops a program past its timeout and says so.
#   check_test_platforms.sh SOURCE_DIR
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
src=$1
tree=$work/tree
mkdir -p "$tree/tools" "$tree/cmake/toolchains"
cp "$src/tools/test-platforms.sh" "$src/tools/platforms.cmake" "$src/tools/test-results.py" \
  "$tree/tools/"
: >"$tree/cmake/toolchains/none.cmake"

cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(scratch NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo fine")
# FAULT names what goes wrong in platform one; the file runs counts the runs of flaky.
add_test(NAME asserts COMMAND sh -c [[
  [ "$FAULT" != assert ] || { echo "t.cpp:7: expected 1, got 2"; exit 1; }]])
add_test(NAME flaky COMMAND sh -c [[
  echo x >>runs
  case $FAULT in
    silent_once) [ "$(wc -l <runs)" -gt 1 ] ;;
    wine_lost) [ "$(wc -l <runs)" -gt 1 ] ||
      { echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1; } ;;
    silent) exit 1 ;;
    heading_once) [ "$(wc -l <runs)" -gt 1 ] ||
      { printf '%s\n' "Running main() from gtest_main.cc" \
        "[==========] Running 1 test from 1 test suite." "[----------] 1 test from S" \
        "[ RUN      ] S.flaky"; exit 1; } ;;
    heading_failure) [ "$(wc -l <runs)" -gt 1 ] ||
      { printf '%s\n' "[ RUN      ] S.flaky" "t.cpp:9: Failure"; exit 1; } ;;
    kill) kill -KILL "$PPID"; sleep 5 ;;
  esac]])
CMAKE
# Each platform: its configure preset names its toolchain, its workflow preset makes it one.
platform_presets() {
  local name comma=""
  printf '{\n  "version": 6,\n  "configurePresets": [\n'
  for name in "$@"; do
    # shellcheck disable=SC2016 # ${sourceDir} and ${presetName} are the presets' own macros
    printf '%s    {"name": "platform-%s", "binaryDir": "${sourceDir}/build/${presetName}",
      "toolchainFile": "${sourceDir}/cmake/toolchains/none.cmake", "displayName": "%s"}' \
      "$comma" "$name" "$name"
    comma=$',\n'
  done
  printf '\n  ],\n  "buildPresets": [\n'
  comma=""
  for name in "$@"; do
    printf '%s    {"name": "platform-%s", "configurePreset": "platform-%s"}' "$comma" "$name" \
      "$name"
    comma=$',\n'
  done
  printf '\n  ],\n  "testPresets": [\n'
  comma=""
  for name in "$@"; do
    printf '%s    {"name": "platform-%s", "configurePreset": "platform-%s",
      "output": {"outputJUnitFile": "junit.xml"}, "execution": {"timeout": 60}}' "$comma" \
      "$name" "$name"
    comma=$',\n'
  done
  printf '\n  ],\n  "workflowPresets": [\n'
  comma=""
  for name in "$@"; do
    printf '%s    {"name": "platform-%s", "steps": [{"type": "configure", "name": "platform-%s"},
      {"type": "build", "name": "platform-%s"}, {"type": "test", "name": "platform-%s"}]}' \
      "$comma" "$name" "$name" "$name" "$name"
    comma=$',\n'
  done
  printf '\n  ]\n}\n'
}
platform_presets one two >"$tree/CMakePresets.json"

# Runs test-platforms with FAULT in platform one alone; its output in $work/out.
platforms() {
  rm -f "$tree"/build/platform-*/runs
  (cd "$tree" && FAULT=$1 JOBS=2 tools/test-platforms.sh "${@:2}") >"$work/out" 2>&1
}
line_of() { grep "^$1: " "$work/out" | tail -1; }
runs_of_flaky() {
  if [ -f "$tree/build/platform-one/runs" ]; then wc -l <"$tree/build/platform-one/runs"; else
    echo 0; fi
}

# Every test passes: both platforms, taken from the presets, pass.
platforms "" || { cat "$work/out"; die "test-platforms failed with every test passing"; }
grep -q "^test-platforms: passed (.*): one two$" "$work/out" ||
  { cat "$work/out"; fail "the verdict does not name both platforms of the presets"; }

# Only platform one gets the fault: FAULT is set for the platform one run alone.
# The columns: FAULT, the status, the start of platform one's line, the runs of flaky, and the
# tests run once more (a test that printed anything never is).
while IFS='|' read -r fault status expected runs reruns; do
  platforms "$fault" one
  got=$?
  line=$(line_of one)
  [ "$got" -eq "$status" ] || fail "$fault: test-platforms exited $got, not $status: $line"
  case $line in
    "one: "$expected*) ;;
    *) fail "$fault: the platform's line is \"$line\", not \"one: $expected...\"" ;;
  esac
  [ "$(runs_of_flaky)" -eq "$runs" ] ||
    fail "$fault: flaky ran $(runs_of_flaky) times, not $runs"
  again=$(grep -c "running it once more" "$tree/build/platform-one.log")
  [ "$again" -eq "$reruns" ] || fail "$fault: $again tests were run once more, not $reruns"
  [ "$got" -eq 0 ] || grep -q "^test-platforms: FAILED on one" "$work/out" ||
    fail "$fault: no verdict names the failed platform"
done <<'CASES'
assert|1|FAILED: 1 of 3 tests failed: asserts (see|1|0
silent_once|0|passed in * s; passed when run once more, after failing with no output: flaky|2|1
wine_lost|0|passed in * s; passed when run once more, after failing with no output: flaky|2|1
heading_once|0|passed in * s; passed when run once more, after failing with no output: flaky|2|1
heading_failure|1|FAILED: 1 of 3 tests failed: flaky (see|1|0
silent|1|FAILED: 1 of 3 tests failed: flaky (no output) (see *; failed again when run *: flaky|2|1
kill|1|FAILED: no build/platform-one/junit.xml: its ctest did not finish|1|0
CASES

# wine-run.sh, with a stand-in wine on the PATH: a program that ends keeps its arguments, output
# and status; one still running after LISTA_WINE_TIMEOUT seconds is stopped, with a line saying
# the timeout fired, and the run fails with timeout's status.
mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/.lista-ready"
printf '#!/bin/sh\necho "ran $*"; exit 3\n' >"$work/bin/wine"
chmod +x "$work/bin/wine"
out=$(PATH=$work/bin:$PATH "$src/cmake/toolchains/wine-run.sh" "$work/prefix" "" t.exe a b)
status=$?
[ "$status" -eq 3 ] && [ "$out" = "ran t.exe a b" ] ||
  fail "wine-run.sh: status $status and output '$out', not 3 and 'ran t.exe a b'"
printf '#!/bin/sh\nexec sleep 30\n' >"$work/bin/wine"
PATH=$work/bin:$PATH LISTA_WINE_TIMEOUT=1 "$src/cmake/toolchains/wine-run.sh" "$work/prefix" "" \
  /x/hangs.exe 2>"$work/err"
status=$?
[ "$status" -eq 124 ] || fail "wine-run.sh: a program past its timeout ended with status $status"
grep -q "^wine-run: timeout: hangs.exe still ran after 1 s" "$work/err" ||
  fail "wine-run.sh: no line says the timeout fired: $(cat "$work/err")"

# An unknown platform is refused, naming the known ones.
platforms "" three && fail "test-platforms accepted an unknown platform"
grep -q "unknown platform 'three' (known: one two)" "$work/out" ||
  fail "the refusal of an unknown platform does not name the known ones: $(cat "$work/out")"
finish
