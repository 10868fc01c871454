#!/usr/bin/env bash
# Measures how often the tests of the Windows platform fail under wine when nothing is wrong
# with them: runs the tests of the test preset platform-windows RUNS times (default 10), each
# run under one wineserver as tools/test-platforms.sh starts it, and writes what it found into
# docs/testing.md, between the lines <!-- wine-flake --> and <!-- /wine-flake -->. Run it once
# make test-platforms PLATFORMS=windows has built the platform.
#   tools/wine-flake.sh [RUNS]
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-10} dir=build/platform-windows jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
prefix=$PWD/$dir/wine-prefix
[ -f "$dir/CMakeCache.txt" ] || { echo "wine-flake: build the platform first" >&2; exit 2; }
cmake/toolchains/wine-run.sh "$prefix" "" || exit 1
tests=0 wine_runs=0 wine_tests=0 other_runs=0 other=""
for i in $(seq "$runs"); do
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -p && WINEPREFIX=$prefix WINEDEBUG=-all wine cmd /c exit \
    </dev/null >/dev/null 2>&1
  rm -f "$dir/junit-flake.xml"
  ctest --preset platform-windows -j"$jobs" --output-junit "$PWD/$dir/junit-flake.xml" \
    >"$dir/flake-$i.log" 2>&1
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  table=$(tools/ctest-junit.py --tests "$dir/junit-flake.xml") ||
    { echo "wine-flake: run $i left no results ($dir/flake-$i.log)" >&2; exit 1; }
  tests=$(grep -c . <<<"$table")
  by_wine=$(awk -F'\t' '$1 == "fail" && $3 == "wine"' <<<"$table" | grep -c .)
  others=$(awk -F'\t' '$1 == "fail" && $3 != "wine" { print $2 }' <<<"$table")
  [ "$by_wine" -eq 0 ] || { wine_runs=$((wine_runs + 1)); wine_tests=$((wine_tests + by_wine)); }
  [ -z "$others" ] || { other_runs=$((other_runs + 1)); other="$other"$'\n'"$others"; }
  echo "wine-flake: run $i: $by_wine tests failed by wine, $(grep -c . <<<"$others") otherwise"
done
# The tests that failed otherwise, without GoogleTest's parameter value, in one list.
names=$(sed '1d; s/  # GetParam() = .*//' <<<"$other" | paste -sd',' | sed 's/,/, /g')
line="Measured with \`tools/wine-flake.sh $runs\` on $(date -u +%Y-%m-%d), $jobs tests at once \
on $(nproc) cores: of $runs runs of the $tests tests, $wine_runs had a test fail on wine's own \
account ($wine_tests tests in all, each run once more by make test-platforms) and $other_runs \
had a test fail otherwise${names:+ ($names)}."
text=$(awk -v line="$line" '/^<!-- \/wine-flake -->$/ { print line; skip = 0 } !skip { print }
  /^<!-- wine-flake -->$/ { skip = 1 }' docs/testing.md) && printf '%s\n' "$text" >docs/testing.md
echo "$line"
