#!/usr/bin/env bash
# Cross-builds the library, the demonstration and the tests for other platforms and runs the
# tests there under an emulator (qemu-user for Linux, wine for Windows). A platform is the
# preset platform-NAME of CMakePresets.json (configure, build and test, in build/platform-NAME),
# and tools/platforms.cmake lists them; ctest runs each test program through the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR, and the test preset says which tests the platform runs.
#   tools/test-platforms.sh [NAME...]      NAME: a platform (default: every one)
# PLATFORM_JOBS platforms are built and tested at once (default 2), each with JOBS compile and
# test jobs. A platform's output goes to build/platform-NAME.log, its end shown when it fails.
#
# A platform runs three commands, cmake --preset, cmake --build --preset and ctest --preset,
# and stops at the first that fails (a command killed by a signal fails). Its run passes only
# when ctest exits 0 and its JUnit file gives every test it ran the status "run" without a
# failure, or a skip that ctest reports as one (the test's SKIP_RETURN_CODE or
# SKIP_REGULAR_EXPRESSION); "notrun" for any other reason (a missing executable, missing
# required files, a failed fixture), "disabled" and any other status fail, naming the tests.
# Under wine a failed test is run once more, alone, only when its output carries wine's own
# failure signature (its program lost the wineserver, or wine could not start it); a test
# whose program failed on its own, silently as abort() does under wine included, is never run
# again. On qemu no test is run again. Each platform's line is followed by one line per reason
# for the tests it skipped: those ctest reported, and those its configure left out (the build
# tree's skipped-tests.txt).
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
platform_jobs=${PLATFORM_JOBS:-2}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
# Run from make, the builds' own make must not take its flags or jobserver, nor print directories.
unset MAKEFLAGS MFLAGS MAKELEVEL

mapfile -t all < <(cmake -P tools/platforms.cmake names)
[ ${#all[@]} -gt 0 ] || { echo "test-platforms: no platform in CMakePresets.json" >&2; exit 2; }
platforms=("$@")
[ ${#platforms[@]} -eq 0 ] && platforms=("${all[@]}")
for name in "${platforms[@]}"; do
  case " ${all[*]} " in
    *" $name "*) ;;
    *) echo "test-platforms: unknown platform '$name' (known: ${all[*]})" >&2; exit 2 ;;
  esac
done

# results JUNIT: the tests of ctest's JUnit file JUNIT, one line each (tools/ctest-junit.py).
results() { tools/ctest-junit.py --tests "$1"; }

# A test's name as a line shows it: without the parameter's value that GoogleTest's discovery
# appends ("  # GetParam() = ..."), which the name already says.
shown() { sed 's/  # GetParam() = .*//' | paste -sd',' | sed 's/,/, /g'; }

# Starts a wineserver for prefix $1 that stays until it is stopped (a server a previous run
# left behind is stopped first). The first program a server runs starts wine's own services,
# which then live as long as the server and keep that program's standard output open: that
# program is one with its output on /dev/null, not a test whose output ctest waits to see end.
start_wine() {
  WINEPREFIX=$1 wineserver -k >/dev/null 2>&1
  WINEPREFIX=$1 wineserver -w >/dev/null 2>&1
  WINEPREFIX=$1 wineserver -p &&
    WINEPREFIX=$1 WINEDEBUG=-all wine cmd /c exit </dev/null >/dev/null 2>&1
}
stop_wine() { [ -z "$1" ] || WINEPREFIX=$1 wineserver -k >/dev/null 2>&1; }

# Builds and tests platform $1 and writes its verdict to build/platform-$1.verdict: its line,
# then its skips, one line per reason.
run_platform() {
  local name=$1 preset=platform-$1 start=$SECONDS
  local dir=build/platform-$1 log=build/platform-$1.log verdict=build/platform-$1.verdict
  local wine_prefix="" step status
  rm -f "$verdict" "$dir/junit.xml" "$dir/skipped-tests.txt"
  mkdir -p "$dir"
  : >"$log"
  echo "== $name: configure, build and test in $dir (log: $log)"
  if grep -q 'wine-run\.sh' "$(cmake -P tools/platforms.cmake toolchain "$name")"; then
    wine_prefix=$PWD/$dir/wine-prefix
  fi
  for step in configure build; do
    if [ "$step" = configure ]; then
      cmake --preset "$preset" >>"$log" 2>&1
    else
      cmake --build --preset "$preset" >>"$log" 2>&1
    fi
    status=$?
    [ "$status" -eq 0 ] && continue
    tail -40 "$log"
    echo "$name: FAILED: its $step step exited with status $status (see $log)" >"$verdict"
    return 1
  done

  # One wineserver for the whole run, in a prefix made once: no program then races a server
  # that is shutting down after the last program ended.
  if [ -n "$wine_prefix" ]; then
    cmake/toolchains/wine-run.sh "$wine_prefix" "" >>"$log" 2>&1 && start_wine "$wine_prefix" ||
      { echo "$name: FAILED to start wine (see $log)" >"$verdict"; return 1; }
  fi
  ctest --preset "$preset" --output-junit "$PWD/$dir/junit.xml" >>"$log" 2>&1
  status=$?
  stop_wine "$wine_prefix"
  local table failed
  if [ ! -s "$dir/junit.xml" ]; then
    tail -40 "$log"
    echo "$name: FAILED: ctest exited with status $status and wrote no results (see $log)" \
      >"$verdict"
    return 1
  fi
  # A table that lacks a test of the file (unreadable, cut short) is no verdict.
  if ! table=$(results "$dir/junit.xml") || [ -z "$table" ] ||
    [ "$(grep -c . <<<"$table")" != "$(sed -n 's/^\ttests="\([0-9]*\)"$/\1/p' "$dir/junit.xml")" ]
  then
    echo "$name: FAILED: ctest exited with status $status; its results cannot be read" \
      "($dir/junit.xml)" >"$verdict"
    return 1
  fi
  failed=$(awk -F'\t' '$1 == "fail"' <<<"$table")

  # Under wine, each test that failed on wine's own account is run once more, alone; ctest run
  # directly reports its own status, a signal's included, and its run must be that test's alone.
  local test detail regex note="" again=()
  while IFS=$'\t' read -r _ test detail; do
    [ -n "$wine_prefix" ] && [ "$detail" = wine ] || continue
    # shellcheck disable=SC2001 # one bracket expression escapes every special character
    regex="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$test")\$"
    echo "== $name: $test failed with wine's own failure; running it once more" | tee -a "$log"
    start_wine "$wine_prefix"
    rm -f "$dir/junit-rerun.xml"
    if ctest --preset "$preset" -R "$regex" --output-junit "$PWD/$dir/junit-rerun.xml" \
      >>"$log" 2>&1 &&
      [ "$(results "$dir/junit-rerun.xml")" = "$(printf 'pass\t%s\t' "$test")" ]; then
      failed=$(awk -F'\t' -v t="$test" '$2 != t' <<<"$failed")
      table=$(awk -F'\t' -v t="$test" 'BEGIN { OFS = "\t" } $2 == t { $1 = "pass"; $3 = "" } 1' \
        <<<"$table")
      note="$note; passed when run once more after wine failed: $(shown <<<"$test")"
    else
      again+=("$test")
    fi
    stop_wine "$wine_prefix"
  done <<<"$failed"
  [ ${#again[@]} -eq 0 ] ||
    note="$note; failed again when run once more: $(printf '%s\n' "${again[@]}" | shown)"

  local passed skipped
  passed=$(grep -c '^pass' <<<"$table")
  skipped=$(grep -c '^skip' <<<"$table")
  if [ -n "$failed" ]; then
    tail -40 "$log"
    echo "$name: FAILED: $(grep -c . <<<"$failed") of $(grep -c . <<<"$table") tests failed:" \
      "$(cut -f2 <<<"$failed" | shown) (see $log)$note" >"$verdict"
  elif [ "$status" -ne 0 ] && [ -z "$note" ]; then
    tail -40 "$log"
    echo "$name: FAILED: ctest exited with status $status (see $log)" >"$verdict"
  else
    echo "$name: $passed tests passed, $skipped skipped in $((SECONDS - start)) s$note" \
      >"$verdict"
  fi
  # The skips, one line per reason: ctest's, then those of the configure step (one that
  # configure registered as skipped, for a missing tool, is in ctest's results already).
  {
    awk -F'\t' '$1 == "skip" { print $2 "\t" $3 }' <<<"$table"
    sed -n 's/^\([^ ]*\) (\(.*\))$/\1\t\2 (at configure)/p' "$dir/skipped-tests.txt" |
      awk -F'\t' -v run="$(cut -f2 <<<"$table")" \
        'BEGIN { n = split(run, names, "\n"); for (i = 1; i <= n; i++) seen[names[i]] = 1 }
         !($1 in seen)'
  } | sed 's/  # GetParam() = [^\t]*//' | awk -F'\t' -v name="$name" '
    !($2 in tests) { order[++n] = $2 }
    { tests[$2] = (tests[$2] == "" ? "" : tests[$2] ", ") $1 }
    END { for (i = 1; i <= n; i++) print "  " name " skipped " tests[order[i]] ": " order[i] }' \
    >>"$verdict"
  # The tests that the test preset's filter leaves out (docs/platforms.md says which and why).
  local registered
  registered=$(ctest --test-dir "$dir" -N | sed -n 's/^Total Tests: //p')
  [ "${registered:-0}" -le "$(grep -c . <<<"$table")" ] ||
    echo "  $name left out $((registered - $(grep -c . <<<"$table"))) of $registered tests by" \
      "its test preset's filter" >>"$verdict"
}

# Every wineserver this run started ends with it, however it ends.
stop_all_wine() {
  local prefix
  for prefix in build/platform-*/wine-prefix; do
    [ -d "$prefix" ] && stop_wine "$PWD/$prefix"
  done
}
trap 'stop_all_wine; exit 130' INT
trap 'stop_all_wine; exit 143' TERM

start=$SECONDS
running=0
for name in "${platforms[@]}"; do
  if [ "$running" -ge "$platform_jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_platform "$name" &
  running=$((running + 1))
done
wait

echo
failed=()
for name in "${platforms[@]}"; do
  verdict=build/platform-$name.verdict
  if [ -s "$verdict" ]; then
    cat "$verdict"
  else
    echo "$name: FAILED, it gave no verdict (see build/platform-$name.log)"
  fi
  grep -q "^$name: [0-9]* tests passed" "$verdict" 2>/dev/null || failed+=("$name")
done
if [ ${#failed[@]} -eq 0 ]; then
  echo "test-platforms: passed ($((SECONDS - start)) s): ${platforms[*]}"
else
  echo "test-platforms: FAILED on ${failed[*]} ($((SECONDS - start)) s)"
  exit 1
fi
