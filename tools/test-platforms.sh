#!/usr/bin/env bash
# Cross-builds the library, the demonstration and the tests for other platforms and runs every
# test there under an emulator (qemu-user for Linux, wine for Windows). A platform is the workflow
# preset platform-NAME of CMakePresets.json (configure, build, test, in build/platform-NAME), and
# tools/platforms.cmake lists them; ctest runs each test program through the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR.
#   tools/test-platforms.sh [NAME...]      NAME: a platform (default: every one)
# PLATFORM_JOBS platforms are built and tested at once (default 2), each with JOBS compile and
# test jobs. A platform's output goes to build/platform-NAME.log, its end shown when it fails.
#
# A platform is judged by the JUnit file its ctest writes (tools/test-results.py), not by the
# workflow's status: it fails when its build fails, when a test fails (its line names them), and
# when its ctest did not run to its end (killed, or stopped by any signal). A test that wrote
# nothing of its own before it failed (under load a program under wine has died before its test
# printed anything: wine printing only "wine client error:...", or GoogleTest's heading ending at
# "[ RUN ]") is run once more, alone, and the platform's line says so and how that went; a
# test that printed anything of its own, an assertion's failure above all, is never run again.
# Under wine one wineserver, started for the platform's run in a prefix made once, serves every
# test; cmake/toolchains/wine-run.sh stops a program past its timeout and says so.
# Ends with one line per platform, the tests skipped by reason, and the verdict; exits 0 when
# every platform passed.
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

# Builds and tests platform $1 and writes its verdict line to build/platform-$1.verdict.
run_platform() {
  local name=$1 preset=platform-$1 start=$SECONDS
  local dir=build/platform-$1 log=build/platform-$1.log verdict=build/platform-$1.verdict
  local junit=build/platform-$1/junit.xml wine_prefix=""
  rm -f "$junit" "$verdict"
  mkdir -p "$dir"
  : >"$log"
  echo "== $name: configure, build and test in $dir (log: $log)"
  if grep -q 'wine-run\.sh' "$(cmake -P tools/platforms.cmake toolchain "$name")"; then
    # One wineserver for the whole run, in a prefix made once: no program then races a server
    # that is shutting down after the last program ended.
    wine_prefix=$PWD/$dir/wine-prefix
    cmake/toolchains/wine-run.sh "$wine_prefix" "" >>"$log" 2>&1 && start_wine "$wine_prefix" ||
      { echo "$name: FAILED to start wine (see $log)" >"$verdict"; return 1; }
  fi
  # Its status is not trusted (a killed ctest leaves it 0): the JUnit file says how it went.
  cmake --workflow --preset "$preset" >>"$log" 2>&1
  [ -z "$wine_prefix" ] || WINEPREFIX=$wine_prefix wineserver -k >/dev/null 2>&1

  # The run is judged by its JUnit file (tools/test-results.py), not by the workflow's status.
  local line failures
  if line=$(tools/test-results.py check "$name" "$preset"); then
    echo "$line in $((SECONDS - start)) s" >"$verdict"
    return 0
  fi
  if ! failures=$(tools/test-results.py failures "$preset"); then
    tail -40 "$log"
    echo "$line (see $log)" >"$verdict"
    return 1
  fi

  # Each test whose program wrote nothing at all is run once more, alone; the platform passes
  # when every failed test was one of those and passed then.
  local kind test regex passed=() again=() other=0
  while IFS=$'\t' read -r kind test; do
    if [ "$kind" != "no output" ]; then
      other=1
      continue
    fi
    # shellcheck disable=SC2001 # one bracket expression escapes every special character
    regex="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$test")\$"
    [ -z "$wine_prefix" ] || start_wine "$wine_prefix"
    echo "== $name: $test failed with no output at all; running it once more" | tee -a "$log"
    # ctest run directly reports its own status, a signal's included.
    if ctest --preset "$preset" -R "$regex" --output-junit "$PWD/$dir/junit-rerun.xml" \
      >>"$log" 2>&1; then
      passed+=("$test")
    else
      again+=("$test")
    fi
    [ -z "$wine_prefix" ] || WINEPREFIX=$wine_prefix wineserver -k >/dev/null 2>&1
  done <<<"$failures"
  local note=""
  [ ${#passed[@]} -eq 0 ] ||
    note="$note; passed when run once more, after failing with no output: ${passed[*]}"
  [ ${#again[@]} -eq 0 ] ||
    note="$note; failed again when run once more, after failing with no output: ${again[*]}"
  if [ "$other" -eq 0 ] && [ ${#again[@]} -eq 0 ]; then
    echo "$name: passed in $((SECONDS - start)) s$note" >"$verdict"
    return 0
  fi
  tail -40 "$log"
  echo "$line (see $log)$note" >"$verdict"
  return 1
}

# Every wineserver this run started ends with it, however it ends.
stop_wine() {
  local prefix
  for prefix in build/platform-*/wine-prefix; do
    [ -d "$prefix" ] && WINEPREFIX=$PWD/$prefix wineserver -k >/dev/null 2>&1
  done
}
trap 'stop_wine; exit 130' INT
trap 'stop_wine; exit 143' TERM

start=$SECONDS epoch=$(date +%s)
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
failed=() parts=()
for name in "${platforms[@]}"; do
  verdict=build/platform-$name.verdict
  if [ -s "$verdict" ]; then
    cat "$verdict"
  else
    echo "$name: FAILED, it gave no verdict (see build/platform-$name.log)"
  fi
  grep -q "^$name: \(passed\|[0-9]* tests passed\)" "$verdict" 2>/dev/null || failed+=("$name")
  parts+=("$name=platform-$name")
done
if [ ${#failed[@]} -eq 0 ]; then
  tools/test-results.py verdict test-platforms "$epoch" "${parts[@]}"
else
  echo "test-platforms: FAILED on ${failed[*]} ($((SECONDS - start)) s)"
  exit 1
fi
