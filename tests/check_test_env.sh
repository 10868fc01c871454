#!/usr/bin/env bash
# Checks that the caller's environment cannot change what the test presets run: the hidden test
# preset base pins every GoogleTest setting that a GoogleTest program (PROGRAM, its --help) takes
# from the environment but those that only change how results are shown, and a GoogleTest case
# run by `ctest --preset PRESET` under settings that would repeat it 0 times, give it to another
# shard, filter it out or make valgrind pass everything still runs once and passes.
#   check_test_env.sh SOURCE_DIR PRESET PROGRAM
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
src=$1 preset=$2 program=$3
cd "$src" || die "no $src"

# How the results are shown, or a report file: these may come from the caller; list_tests is
# taken from the command line alone.
shown=" color print_time print_utf8 output stream_result_to list_tests random_seed "
pinned=$(python3 -c 'import json, sys
for p in json.load(open("CMakePresets.json"))["testPresets"]:
    if p["name"] == "base":
        print(" ".join(p.get("environment", {})))')
flags=$("$program" --help | grep -o -- '--gtest_[a-z_]*' | sort -u)
[ -n "$flags" ] || die "$program --help names no --gtest_ flag"
for flag in $flags; do
  name=${flag#--gtest_}
  variable=GTEST_$(tr '[:lower:]' '[:upper:]' <<<"$name")
  case "$shown $pinned " in
    *" $name "* | *" $variable "*) ;;
    *) fail "the test preset base leaves $variable ($flag) to the caller's environment" ;;
  esac
done

# One GoogleTest case of the preset, run under hostile settings.
case=$(ctest --preset "$preset" -N -L unit --output-junit "$work/list.xml" |
  sed -n 's/^ *Test *#[0-9]*: \([A-Za-z]*\.[A-Za-z_]*\)$/\1/p' | head -1)
[ -n "$case" ] || die "ctest --preset $preset lists no GoogleTest case"
GTEST_REPEAT=0 GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 GTEST_FILTER='-*' TESTBRIDGE_TEST_ONLY=none \
  GTEST_ALSO_RUN_DISABLED_TESTS=1 GTEST_FLAGFILE=/nonexistent VALGRIND_OPTS=--error-exitcode=0 \
  ctest --preset "$preset" -R "^$case\$" -V --output-junit "$work/run.xml" >"$work/out" 2>&1 ||
  { cat "$work/out"; die "$case failed under the hostile settings"; }
grep -q '^[0-9]*: \[  PASSED  \] 1 test\.' "$work/out" ||
  { cat "$work/out"; die "$case did not run once under the hostile settings"; }
echo "$case ran once and passed under GTEST_REPEAT=0, a shard split and a filter that drops it"
finish
