#!/usr/bin/env bash
# One part of make test, and the verdict over all of them.
#   tools/part.sh [--deps GOAL] [--optional] PART [PRESET...] [-- COMMAND...]
# checks GOAL's tools (tools/check-deps.sh; with --optional a missing tool skips the part), then
# for each PRESET configures, builds and, when it has a test preset, tests, as three commands
# (cmake --preset, cmake --build --preset, ctest --preset), then runs COMMAND: the first step
# that fails or is killed ends the part. A test run passes only when ctest exits 0 and
# tools/ctest-junit.py passes its JUnit file. Everything goes to build/PART.log; one line says
# how the part ended, and when it failed, what failed and its last lines. build/PART.result
# holds that line, and build/PART.skips each skip, "REASON<TAB>PRESET<TAB>TEST", for the verdict.
#   tools/part.sh --verdict START PART...
# prints the skips, one line per reason, then "make test: passed (SECONDS s)" only when every
# PART's result says passed or skipped; else it names the parts that failed and exits 1. VERDICT
# names the verdict instead of "make test".
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1 # also when a test sources it
mkdir -p build

if [ "${1-}" = --verdict ]; then
  start=$2 failed=() skipped_parts=() label=${VERDICT:-make test}
  shift 2
  for part in "$@"; do
    result=$(head -1 "build/$part.result" 2>/dev/null)
    case $result in
      "$part: passed"*) ;;
      "$part: skipped"*) skipped_parts+=("${result#"$part: skipped "}") ;;
      *) failed+=("$part") ;;
    esac
  done
  lines=$(cd build && cat "${@/%/.skips}" 2>/dev/null | sort -u | awk -F'\t' '
    $1 != reason {
      if (NR > 1) print line
      reason = $1; preset = $2; line = "  " $1 ": " $2 ": " $3; next
    }
    $2 != preset { preset = $2; line = line "; " $2 ": " $3; next }
    { line = line ", " $3 } END { if (NR) print line }')
  [ -z "$lines" ] || printf '%s: tests skipped, one line per reason:\n%s\n' "$label" "$lines"
  took="$(($(date +%s) - start)) s"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "$label: FAILED ($took): ${failed[*]} (logs: build/PART.log)"
    exit 1
  fi
  echo "$label: passed ($took): $# parts${skipped_parts[*]:+; skipped: ${skipped_parts[*]}}"
  exit 0
fi

goal="" optional=0
while [ $# -gt 0 ]; do
  case $1 in
    --deps) goal=$2; shift ;;
    --optional) optional=1 ;;
    *) break ;;
  esac
  shift
done
part=$1
shift
log=build/$part.log result=build/$part.result skips=build/$part.skips
rm -f "$result" "$skips"
: >"$log"
: >"$skips"
start=$(date +%s) passed=0 skipped=0 reruns=""

# end LINE [DETAILS]: the part's line, to the terminal and to its result.
end() {
  local line="$part: $1 ($(($(date +%s) - start)) s)"
  echo "$line" >"$result"
  echo "$line"
  [ -z "${2-}" ] || echo "$2" | tee -a "$result"
  [[ $1 == passed* || $1 == skipped* ]] || exit 1
  exit 0
}
# exited STATUS: STATUS, and the signal that killed the command when it says one did.
exited() {
  if [ "$1" -gt 128 ]; then echo "$1, killed by SIG$(kill -l "$(($1 - 128))")"; else echo "$1"; fi
}
# step NAME COMMAND...: runs COMMAND into the log; a failure or a signal ends the part.
step() {
  local name=$1 mark status
  shift
  mark=$(wc -l <"$log")
  echo "=== $name: $*" >>"$log"
  # The group's own stderr too: bash's line about a program killed by a signal goes to the log.
  { "$@" >>"$log" 2>&1; } 2>>"$log"
  status=$?
  [ "$status" -eq 0 ] && return 0
  end "FAILED at $name (exit $(exited "$status"))" "$(tail -n +"$((mark + 2))" "$log" | tail -20)"
}
# tested PRESET: ctest's run of the test preset PRESET, judged by its exit and its JUnit file.
tested() {
  local junit=build/$1/junit.xml verdict status
  rm -f "$junit"
  echo "=== test $1: ctest --preset $1" >>"$log"
  { ctest --preset "$1" >>"$log" 2>&1; } 2>>"$log"
  status=$?
  if ! verdict=$(tools/ctest-junit.py "$junit" "build/$1/skipped-tests.txt") ||
    [ "$status" -ne 0 ]; then
    end "FAILED at test $1 (ctest exit $(exited "$status"))" \
      "$(grep -v "^skipped$(printf '\t')" <<<"$verdict")"
  fi
  read -r p _ s _ <<<"$verdict"
  passed=$((passed + p)) skipped=$((skipped + s))
  grep "^skipped$(printf '\t')" <<<"$verdict" | sed "s/^skipped\t\([^\t]*\)\t/\1\t$1\t/" >>"$skips"
  reruns="$reruns$(sed -n "s/^rerun$(printf '\t')/, /p" <<<"$verdict" | tr -d '\n')"
  # A test preset may leave tests out by its filter (the platforms' do: docs/platforms.md).
  local registered ran
  registered=$(ctest --test-dir "build/$1" -N 2>/dev/null | sed -n 's/^Total Tests: //p')
  ran=$(grep -c '<testcase ' "$junit")
  [ "${registered:-0}" -le "$ran" ] || printf '%s\t%s\t%s\n' \
    "left out by the test preset's filter" "$1" "$((registered - ran)) tests" >>"$skips"
}

if [ -n "$goal" ] && [ "$optional" -eq 1 ]; then
  reason=$(tools/check-deps.sh --optional "$goal" 2>>"$log") || end "skipped (${reason#*skipped, })"
elif [ -n "$goal" ]; then
  step deps tools/check-deps.sh "$goal"
fi
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  step "configure $1" cmake --preset "$1"
  step "build $1" cmake --build --preset "$1"
  if ctest --list-presets 2>/dev/null | grep -q "^ *\"$1\""; then tested "$1"; fi
  shift
done
[ $# -eq 0 ] || { shift; step "$*" "$@"; }
if [ "$((passed + skipped))" -gt 0 ]; then
  [ -z "$reruns" ] || reruns="; run once more after wine's own failure: ${reruns#, }"
  end "passed, $passed tests passed, $skipped skipped$reruns"
fi
end passed
