#!/usr/bin/env bash
# Runs the demonstration with its 1st, 2nd, 3rd... heap allocation refused, until a run reaches
# no refusal. Every run must either print the whole transcript and exit 0 with nothing on standard
# error, or print the start of the transcript, one line on standard error and exit 1. A signal,
# any other status, or a memory error reported by the wrapper fails the check.
#   check_demo_refused.sh DEMO_WITH_ALLOC_FAIL EXPECTED_TRANSCRIPT [WRAPPER...]
# The wrapper must exit with status 99 on a memory error (valgrind --error-exitcode=99).
set -u
demo=$1 expected=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LISTA_TEST_WRAPPER_LOG="$work/wrapper.log"
. "$(dirname "$0")/demo_checks.sh"
expected_size=$(wc -c <"$expected")
failures=0 refusals=0

for n in $(seq 1 100); do
  rm -f "$work/report" "$work/wrapper.log"
  LISTA_TEST_REFUSE_ALLOC=$n LISTA_TEST_ALLOC_REPORT="$work/report" \
    "$@" "$demo" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  stop_if_wrapper_cannot_read_debuginfo "$work/wrapper.log"
  refused=$({ cat "$work/report" 2>/dev/null || echo missing; } | tr -d '\r')
  line_ends=ok
  lines_crlf "$work/out" || line_ends=bad
  out_size=$(wc -c <"$work/out")
  err_lines=$(wc -l <"$work/err")
  problem=""
  if [ "$refused" = missing ]; then
    problem="the run wrote no allocation report (status $status)"
  elif [ "$status" -eq 0 ]; then
    cmp -s "$work/out" "$expected" || problem="exit 0 with a transcript that differs"
    [ "$err_lines" -eq 0 ] || problem="exit 0 with text on standard error"
    [ "$refused" -eq 0 ] || problem="exit 0 although allocation $n was refused"
  elif [ "$status" -eq 1 ]; then
    cmp -s -n "$out_size" "$work/out" "$expected" && [ "$out_size" -lt "$expected_size" ] ||
      problem="exit 1 but standard output is not a proper prefix of the transcript"
    [ "$err_lines" -eq 1 ] || problem="exit 1 with $err_lines lines on standard error"
    [ "$refused" -eq 1 ] || problem="exit 1 although no allocation was refused"
  else
    problem="exit status $status"
  fi
  [ "$line_ends" = ok ] ||
    problem="${problem:+$problem; }a line of standard output does not end with CR LF"
  [ -s "$work/wrapper.log" ] && problem="${problem:+$problem; }the wrapper reported: $(cat "$work/wrapper.log")"
  if [ -n "$problem" ]; then
    echo "allocation $n refused: $problem"
    sed 's/^/  stderr: /' "$work/err" | head -20
    failures=$((failures + 1))
  else
    [ "$status" -eq 1 ] && echo "allocation $n refused: exit 1, $(head -c 200 "$work/err")"
  fi
  [ "$refused" = 1 ] && refusals=$((refusals + 1))
  [ "$refused" = 0 ] && break
done

if [ "$refusals" -eq 0 ]; then
  echo "no run had an allocation refused: the check tested nothing"
  failures=$((failures + 1))
fi
echo "$refusals runs with a refused allocation, $failures problems"
[ "$failures" -eq 0 ]
