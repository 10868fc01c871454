#!/usr/bin/env bash
# Checks how make test judges a part that runs tests (tools/parts.mk, tools/test-results.py) on a
# scratch project with a test preset like the project's: a part passes only when its ctest ran
# every registered test to its end and none failed; a failed test, a ctest killed by SIGKILL,
# SIGINT or SIGTERM partway, or a JUnit file cut short or missing results fails the part with one
# line that names it (and its failed tests). The verdict lists the tests skipped, one line per
# reason, a whole GoogleTest suite named once, and the parts skipped with their reason.
#   check_test_results.sh SOURCE_DIR
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
src=$1
results=$src/tools/test-results.py
project=$work/project

mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(scratch NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo fine")
add_test(NAME needs_tool COMMAND sh -c "echo 'skipped: frob missing (Debian package frob)'")
set_tests_properties(needs_tool PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
foreach(name Suite.One Suite.Two)
  add_test(NAME ${name} COMMAND sh -c "printf 't.cpp:12: Skipped\\nno self-check\\n\\n'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
# FAULT=fail: this test fails and the next one prints nothing and fails; FAULT=kill: it writes
# the pids of ctest and of itself to the file ready, then waits to be stopped.
add_test(NAME late COMMAND sh -c [[
  case $FAULT in
    fail) echo "late went wrong"; exit 1 ;;
    kill) echo "$PPID $$" >ready.tmp && mv ready.tmp ready && exec sleep 60 ;;
  esac]])
# Named as GoogleTest's discovery names a case of a table, the value after "# GetParam() =".
add_test(NAME "P/Quiet.Fails/none  # GetParam() = none" COMMAND sh -c "[ \"$FAULT\" != fail ]")
CMAKE
cat >"$project/CMakePresets.json" <<'JSON'
{
  "version": 6,
  "configurePresets": [{"name": "x", "binaryDir": "${sourceDir}/build/${presetName}"}],
  "buildPresets": [{"name": "x", "configurePreset": "x"}],
  "testPresets": [{"name": "x", "configurePreset": "x", "execution": {"timeout": 100},
                   "output": {"outputJUnitFile": "junit.xml"}}],
  "workflowPresets": [{"name": "x", "steps": [{"type": "configure", "name": "x"},
    {"type": "build", "name": "x"}, {"type": "test", "name": "x"}]}]
}
JSON
printf '%s\n' "include $src/tools/parts.mk" "part:" $'\t$(call tested_workflow,x)' \
  >"$project/Makefile"
part() { FAULT=$1 make --no-print-directory -C "$project" part >"$work/out" 2>&1; }

# Every test ran, some skipped: the part passes and says so; the verdict groups the skips.
part "" || { cat "$work/out"; die "the part failed with every test passing or skipped"; }
grep -qx "part: 3 tests passed, 3 skipped (x)" "$work/out" ||
  { cat "$work/out"; fail "the passing part's line is missing"; }
cp "$project/build/x/junit.xml" "$work/complete.xml"
echo "frob missing (Debian package frob)" >"$project/build/fuzzing.skipped"
(cd "$project" && "$results" verdict "make check" "$(date +%s)" part=x fuzzing=x lint=) \
  >"$work/verdict" || { cat "$work/verdict"; fail "the verdict failed on a passing run"; }
expected="make check: tests skipped, one line per reason (reason: build: tests):
  frob missing (Debian package frob): x: needs_tool
  no self-check: x: Suite.* (2 tests)
make check: passed (0 s): part lint; skipped: fuzzing (frob missing (Debian package frob))"
[ "$(sed 's/([0-9]* s)/(0 s)/' "$work/verdict")" = "$expected" ] ||
  fail "the verdict is not the expected one:" "$(diff <(echo "$expected") "$work/verdict")"

# A failing test fails the part, named (without GetParam's value), and one that printed nothing
# is marked so.
part fail && fail "the part passed with two failing tests"
grep -qx "part: FAILED: 2 of 6 tests failed: late, P/Quiet.Fails/none (no output)" "$work/out" ||
  { cat "$work/out"; fail "the failing part's line does not name its failed tests"; }

# A ctest stopped by a signal partway fails the part, whatever cmake --workflow exits with,
# and the results of an earlier run that passed do not count.
for signal in KILL INT TERM; do
  rm -f "$project/build/x/ready"
  cp "$work/complete.xml" "$project/build/x/junit.xml"
  part kill &
  runner=$!
  for _ in $(seq 300); do
    [ -f "$project/build/x/ready" ] && break
    sleep 0.1
  done
  read -r ctest test_pid <"$project/build/x/ready" || die "the waiting test never started"
  kill "-$signal" "$ctest"
  kill "$test_pid" 2>/dev/null
  if wait "$runner"; then
    fail "SIG$signal to ctest: the part passed"
  elif ! grep -q "^part: FAILED: " "$work/out"; then
    fail "SIG$signal to ctest: no line says that the part failed"
    cat "$work/out"
  else
    echo "SIG$signal to ctest: $(grep "^part: FAILED: " "$work/out")"
  fi
done

# The file itself: cut short, miscounted, or holding fewer results than ctest registers. These
# functions write the file of each case of the table below, which calls them by name.
# shellcheck disable=SC2317
cut_short() { head -c 600 "$work/complete.xml"; }
# shellcheck disable=SC2317
one_missing() {
  sed '/name="P\/Quiet/,/<\/testcase>/d; s/tests="6"/tests="5"/' "$work/complete.xml"
}
# shellcheck disable=SC2317
miscounted() { sed 's/tests="6"/tests="7"/' "$work/complete.xml"; }
cd "$project" || die "no $project"
while IFS='|' read -r name expected; do
  "$name" >build/x/junit.xml
  if "$results" check part x >"$work/out" 2>&1; then
    fail "$name: the check passed"
  else
    grep -q "^part: FAILED: $expected" "$work/out" || fail "$name: $(cat "$work/out")"
  fi
done <<'CASES'
cut_short|build/x/junit.xml is incomplete
one_missing|its ctest ended early, 5 of 6
miscounted|build/x/junit.xml is not a whole
CASES
finish
