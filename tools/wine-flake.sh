#!/usr/bin/env bash
# Measures how often the tests of the Windows platform fail under wine when nothing is wrong
# with them: runs the tests of the test preset platform-windows RUNS times (default 10) and
# writes what it found into docs/testing.md, between the lines <!-- wine-flake --> and
# <!-- /wine-flake -->: the runs in which wine failed on its own (cmake/toolchains/wine-run.sh
# then ran the program once more) and those with a test that failed all the same. Run it once
# make test-platforms PLATFORMS=windows has built the platform.
#   tools/wine-flake.sh [RUNS]
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-10} dir=build/platform-windows jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -f "$dir/CMakeCache.txt" ] || { echo "wine-flake: build the platform first" >&2; exit 2; }
tests=0 rerun_runs=0 reruns=0 failed_runs=0 failed=""
for i in $(seq "$runs"); do
  rm -f "$dir/junit-flake.xml"
  ctest --preset platform-windows -j"$jobs" --output-junit "$PWD/$dir/junit-flake.xml" \
    >"$dir/flake-$i.log" 2>&1
  verdict=$(tools/ctest-junit.py "$dir/junit-flake.xml")
  [ -s "$dir/junit-flake.xml" ] || { echo "wine-flake: run $i left no results" >&2; exit 1; }
  tests=$(grep -c '<testcase ' "$dir/junit-flake.xml")
  again=$(grep -c "^rerun$(printf '\t')" <<<"$verdict")
  [ "$again" -eq 0 ] || { rerun_runs=$((rerun_runs + 1)) reruns=$((reruns + again)); }
  if [[ $verdict == FAILED* ]]; then
    failed_runs=$((failed_runs + 1))
    failed="$failed, $(head -1 <<<"$verdict" | sed 's/^FAILED: [0-9]* of [0-9]* tests: //')"
  fi
  echo "wine-flake: run $i: $again programs run once more; $(head -1 <<<"$verdict")"
done
line="Measured with \`tools/wine-flake.sh $runs\` on $(date -u +%Y-%m-%d), $jobs tests at once \
on $(nproc) cores: of $runs runs of the $tests tests, $rerun_runs had wine fail on its own \
($reruns programs in all, each run once more) and $failed_runs had a test fail${failed:+ (${failed#, })}."
text=$(awk -v line="$line" '/^<!-- \/wine-flake -->$/ { print line; skip = 0 } !skip { print }
  /^<!-- wine-flake -->$/ { skip = 1 }' docs/testing.md) && printf '%s\n' "$text" >docs/testing.md
echo "$line"
