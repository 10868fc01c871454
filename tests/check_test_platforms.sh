#!/usr/bin/env bash
# Checks how make test-platforms judges a platform (tools/test-platforms.sh), on a scratch tree
# with the project's tools and two platforms of its own, "one" run as under wine and "two" as
# under qemu: a platform passes only when its configure, build and ctest each succeeded and every
# test ran and passed or was skipped as ctest reports a skip; a failed, not-run or disabled test
# fails it, named; a killed build or ctest fails it; the skips, those of ctest and those of the
# configure step, are listed one line per reason. Under wine a failed test is run once more,
# alone, only when its output carries wine's own failure signature; a program that failed on
# its own (silently, as abort() does under wine; after GoogleTest's heading; a crash; its
# timeout) is never run again, nor is any test on qemu. The platforms are listed from the
# presets, and check-deps asks only for the tools of the platforms named. And wine-run.sh stops
# a program past its timeout, one that ignores SIGTERM too, and says so.
#   check_test_platforms.sh SOURCE_DIR
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
src=$1
tree=$work/tree
mkdir -p "$tree/tools" "$tree/cmake/toolchains" "$work/winebin"
cp "$src/tools/test-platforms.sh" "$src/tools/ctest-junit.py" "$src/tools/platforms.cmake" \
  "$src/tools/check-deps.sh" "$src/tools/packages.txt" "$tree/tools/"
cp "$src/cmake/toolchains/wine-run.sh" "$tree/cmake/toolchains/"
: >"$tree/cmake/toolchains/qemu.cmake"
echo "# runs the programs through wine-run.sh" >"$tree/cmake/toolchains/wine.cmake"
# wine and wineserver as the platform run starts and stops them; the tests are shell scripts.
printf '#!/bin/sh\nexit 0\n' >"$work/winebin/wine"
cp "$work/winebin/wine" "$work/winebin/wineserver"
chmod +x "$work/winebin/wine" "$work/winebin/wineserver"

# FAULT=KIND:TEST gives test TEST the fault KIND at test time; runs-TEST counts its runs. A.b
# and A.bc share a prefix. A FAULT without a test is a fault of the configure or build step.
cat >"$tree/t.sh" <<'SH'
#!/bin/sh
echo x >>"runs-$1"
n=$(wc -l <"runs-$1")
case $FAULT in *":$1") ;; *) echo fine; exit 0 ;; esac
case ${FAULT%%:*} in
  assert) echo "t.cpp:7: Failure: expected 1, got 2"; exit 1 ;;
  # abort() under wine prints nothing and ends the program with status 3.
  abort) exit 3 ;;
  abort_after_heading) printf '%s\n' "Running main() from gtest_main.cc" \
    "[==========] Running 1 test from 1 test suite." "[ RUN      ] $1"; exit 3 ;;
  crash) echo "wine: Unhandled page fault on read access to 0000000000000000 at address" \
    "0000000140001A2B (thread 0024), starting debugger..." >&2; exit 1 ;;
  timeout) echo "wine-run: timeout: t.exe still ran after 840 s (LISTA_WINE_TIMEOUT) and was" \
    "stopped" >&2; exit 137 ;;
  wine_lost_once) [ "$n" -gt 1 ] ||
    { echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1; } ;;
  wine_load_once) [ "$n" -gt 1 ] ||
    { echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1; } ;;
  wine_lost) echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
  # wine's loader failing after the program failed on its own: still the program's failure.
  assert_then_wine) echo "t.cpp:7: Failure"
    echo "wine client error:0: write: Bad file descriptor" >&2; exit 1 ;;
  skip) echo "skipped: no widget here"; exit 77 ;;
  kill) kill -KILL "$PPID"; sleep 5 ;;
esac
echo fine
SH
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(scratch NONE)
enable_testing()
foreach(name passes A.b A.bc)
  add_test(NAME ${name} COMMAND sh ${CMAKE_SOURCE_DIR}/t.sh ${name})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/skipped-tests.txt "gone (not for this platform)\n")
set(fault "$ENV{FAULT}")
if(fault STREQUAL "configure")
  message(FATAL_ERROR "the configure step fails")
elseif(fault STREQUAL "build_killed")
  add_custom_target(killed ALL COMMAND sh -c "kill -KILL $$PPID")
elseif(fault STREQUAL "missing")
  add_test(NAME missing COMMAND lista-no-such-program)
elseif(fault STREQUAL "disabled")
  set_tests_properties(A.bc PROPERTIES DISABLED TRUE)
elseif(fault STREQUAL "fixture")
  add_test(NAME setup COMMAND sh -c "exit 1")
  set_tests_properties(setup PROPERTIES FIXTURES_SETUP f)
  set_tests_properties(A.b PROPERTIES FIXTURES_REQUIRED f)
endif()
CMAKE
# Each platform: its configure preset names its toolchain and its tools, its workflow preset
# makes it one.
platform_presets() {
  local name comma="" toolchain
  printf '{\n  "version": 6,\n  "configurePresets": [\n'
  for name in "$@"; do
    toolchain=qemu
    [ "$name" != one ] || toolchain=wine
    # shellcheck disable=SC2016 # ${sourceDir} and ${presetName} are the presets' own macros
    printf '%s    {"name": "platform-%s", "binaryDir": "${sourceDir}/build/${presetName}",
      "toolchainFile": "${sourceDir}/cmake/toolchains/%s.cmake", "displayName": "%s",
      "vendor": {"lista": {"tools": ["lista-tool-of-%s lista-package-of-%s"]}}}' \
      "$comma" "$name" "$toolchain" "$name" "$name" "$name"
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
      "output": {"outputOnFailure": true}, "execution": {"timeout": 60}}' "$comma" "$name" \
      "$name"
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

# Runs test-platforms with FAULT on the platforms named; its output in $work/out.
platforms() {
  rm -f "$tree"/build/platform-*/runs-*
  (cd "$tree" && PATH=$work/winebin:$PATH FAULT=$1 JOBS=2 tools/test-platforms.sh "${@:2}") \
    >"$work/out" 2>&1
}
runs_of() {
  if [ -f "$tree/build/platform-$1/runs-$2" ]; then wc -l <"$tree/build/platform-$1/runs-$2"
  else echo 0; fi
}

# Every test passes: both platforms, taken from the presets, pass, and their lines list the
# configure step's skip.
platforms "" || { cat "$work/out"; die "test-platforms failed with every test passing"; }
grep -q "^test-platforms: passed (.*): one two$" "$work/out" ||
  { cat "$work/out"; fail "the verdict does not name both platforms of the presets"; }
grep -q "^  two skipped gone: not for this platform (at configure)$" "$work/out" ||
  fail "the configure step's skip has no line of its own: $(cat "$work/out")"

# The columns: FAULT, the platform, the status, the start of the platform's line, the runs of
# A.b and of A.bc, and the number of tests run once more.
while IFS='|' read -r fault platform status expected runs reruns; do
  platforms "$fault" "$platform"
  got=$?
  line=$(grep "^$platform: " "$work/out" | tail -1)
  [ "$got" -eq "$status" ] || fail "$fault: test-platforms exited $got, not $status: $line"
  # shellcheck disable=SC2254 # the expected line is a pattern
  case $line in
    "$platform: "$expected*) ;;
    *) fail "$fault: the platform's line is \"$line\", not \"$platform: $expected...\"" ;;
  esac
  got_runs="$(runs_of "$platform" A.b) $(runs_of "$platform" A.bc)"
  # shellcheck disable=SC2254 # the runs are a pattern
  case $got_runs in $runs) ;; *) fail "$fault: A.b and A.bc ran $got_runs times, not $runs" ;; esac
  again=$(grep -c "running it once more" "$tree/build/platform-$platform.log")
  [ "$again" -eq "$reruns" ] || fail "$fault: $again tests were run once more, not $reruns"
  [ "$got" -eq 0 ] || grep -q "^test-platforms: FAILED on $platform" "$work/out" ||
    fail "$fault: no verdict names the failed platform"
done <<'CASES'
assert:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
abort:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
abort_after_heading:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
crash:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
timeout:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
assert_then_wine:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
wine_lost_once:A.b|one|0|3 tests passed, 0 skipped in * s; passed when run once more after wine failed: A.b|2 1|1
wine_load_once:A.bc|one|0|3 tests passed, 0 skipped in * s; passed when run once more after wine failed: A.bc|1 2|1
wine_lost:A.b|one|1|FAILED: 1 of 3 tests failed: A.b (see *; failed again when run once more: A.b|2 1|1
wine_lost_once:A.b|two|1|FAILED: 1 of 3 tests failed: A.b (see|1 1|0
skip:A.b|two|0|2 tests passed, 1 skipped in|1 1|0
missing|two|1|FAILED: 1 of 4 tests failed: missing (see|1 1|0
disabled|two|1|FAILED: 1 of 3 tests failed: A.bc (see|1 0|0
fixture|two|1|FAILED: 2 of 4 tests failed: |0 1|0
kill:A.b|two|1|FAILED: ctest exited with status 137 and wrote no results|1 *|0
configure|two|1|FAILED: its configure step exited with status 1|0 0|0
build_killed|two|1|FAILED: its build step exited with status|0 0|0
CASES
# A test's own skip has its line, with the reason the test gave.
platforms skip:A.b two
grep -q "^  two skipped A.b: no widget here$" "$work/out" ||
  fail "a skipped test's reason has no line of its own: $(cat "$work/out")"

# A test preset that leaves tests out says so in the platform's verdict.
sed -i 's|"configurePreset": "platform-two",|&\n      "filter": {"exclude": {"name": "^A"}},|' \
  "$tree/CMakePresets.json"
platforms "" two || fail "a platform whose filter leaves out tests failed: $(cat "$work/out")"
grep -q "^  two left out 2 of 3 tests by its test preset's filter$" "$work/out" ||
  fail "the tests a filter leaves out have no line: $(cat "$work/out")"
platform_presets one two >"$tree/CMakePresets.json"

# check-deps asks for the tools of the platforms named alone (of every one without PLATFORMS).
deps() { (cd "$tree" && LISTA_NO_INSTALL=1 PLATFORMS=$1 tools/check-deps.sh platforms 2>&1); }
out=$(deps two)
case $out in *lista-tool-of-one*) fail "check-deps PLATFORMS=two asks for one's tool: $out" ;; esac
case $out in *lista-tool-of-two*) ;; *) fail "check-deps PLATFORMS=two lacks its tool: $out" ;; esac
case $(deps "") in *lista-tool-of-one*lista-tool-of-two*) ;;
  *) fail "check-deps without PLATFORMS does not ask for every platform's tools" ;; esac

# wine-run.sh, with a stand-in wine on the PATH: a program that ends keeps its arguments, output
# and status; one still running after LISTA_WINE_TIMEOUT seconds is stopped, with a line saying
# the timeout fired, and the run fails with timeout's status; so is, with KILL, one that ignores
# SIGTERM, with every process it started.
mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/.lista-ready"
printf '#!/bin/sh\necho "ran $*"; exit 3\n' >"$work/bin/wine"
chmod +x "$work/bin/wine"
out=$(PATH=$work/bin:$PATH "$src/cmake/toolchains/wine-run.sh" "$work/prefix" "" t.exe a b)
status=$?
[ "$status" -eq 3 ] && [ "$out" = "ran t.exe a b" ] ||
  fail "wine-run.sh: status $status and output '$out', not 3 and 'ran t.exe a b'"
while IFS='|' read -r program expected; do
  printf '#!/bin/sh\n%s\n' "$program" >"$work/bin/wine"
  started=$SECONDS
  PATH=$work/bin:$PATH LISTA_WINE_TIMEOUT=1 "$src/cmake/toolchains/wine-run.sh" "$work/prefix" \
    "" /x/hangs.exe >"$work/wine-out" 2>"$work/err"
  status=$?
  [ "$status" -eq "$expected" ] ||
    fail "wine-run.sh: '$program' past its timeout ended with status $status, not $expected"
  grep -q "^wine-run: timeout: hangs.exe still ran after 1 s" "$work/err" ||
    fail "wine-run.sh: no line says the timeout fired: $(cat "$work/err")"
  [ $((SECONDS - started)) -lt 25 ] || fail "wine-run.sh: '$program' was not stopped in time"
done <<'PROGRAMS'
exec sleep 30|124
trap '' TERM; sleep 30; echo "still here"|137
PROGRAMS
grep -q "still here" "$work/wine-out" && fail "wine-run.sh left a program that ignores SIGTERM"

# An unknown platform is refused, naming the known ones.
platforms "" three && fail "test-platforms accepted an unknown platform"
grep -q "unknown platform 'three' (known: one two)" "$work/out" ||
  fail "the refusal of an unknown platform does not name the known ones: $(cat "$work/out")"
finish
