#!/usr/bin/env bash
# Runs the demonstration with its 1st, 2nd, 3rd... heap allocation refused, until a run reaches
# no refusal. Every run must either print the whole transcript and exit 0 with nothing on standard
# error, or print the start of the transcript, one line on standard error and exit 1. A signal,
# any other status, or a memory error reported by the wrapper fails the check.
#   check_demo_refused.sh DEMO_WITH_ALLOC_FAIL EXPECTED_TRANSCRIPT [WRAPPER...]
# The wrapper must exit with status 99 on a memory error (valgrind --error-exitcode=99).
# The runs that fail must name, in the order of the allocations, the steps of the table below,
# each after exactly the lines of the transcript it gives.
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
demo=$1 expected=$2
shift 2
export LISTA_TEST_WRAPPER_LOG="$work/wrapper.log"
. "$(dirname "$0")/demo_checks.sh"
expected_size=$(wc -c <"$expected")

# The steps that allocate, in the order they run: the line on standard error when the allocation
# is refused | the lines of standard output written by then. The list comes first, then the copy
# of each student, inserted in the order 2, 4, 1, 3; nothing is printed before the last insertion.
steps="erro: nao foi possivel criar a lista|0
erro: nao foi possivel inserir a matricula 2|0
erro: nao foi possivel inserir a matricula 4|0
erro: nao foi possivel inserir a matricula 1|0
erro: nao foi possivel inserir a matricula 3|0"
mapfile -t step_list <<<"$steps"
refusals=0 failed_runs=0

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
    # The failed runs take the steps of the table in turn.
    step=${step_list[$failed_runs]:-}
    failed_runs=$((failed_runs + 1))
    if [ -z "$step" ]; then
      problem="${problem:+$problem; }a failed run after the last step of the table"
    else
      message=${step%|*} out_lines=${step##*|}
      got=$(tr -d '\r' <"$work/err")
      [ "$got" = "$message" ] ||
        problem="${problem:+$problem; }standard error is '$got', expected '$message'"
      [ "$(wc -l <"$work/out")" -eq "$out_lines" ] ||
        problem="${problem:+$problem; }$(wc -l <"$work/out") lines of the transcript, expected $out_lines"
    fi
  else
    problem="exit status $status"
  fi
  [ "$line_ends" = ok ] ||
    problem="${problem:+$problem; }a line of standard output does not end with CR LF"
  [ -s "$work/wrapper.log" ] && problem="${problem:+$problem; }the wrapper reported: $(cat "$work/wrapper.log")"
  if [ -n "$problem" ]; then
    fail "allocation $n refused: $problem"
    sed 's/^/  stderr: /' "$work/err" | head -20
  else
    [ "$status" -eq 1 ] && echo "allocation $n refused: exit 1, $(head -c 200 "$work/err")"
  fi
  [ "$refused" = 1 ] && refusals=$((refusals + 1))
  [ "$refused" = 0 ] && break
done

[ "$refusals" -gt 0 ] || fail "no run had an allocation refused: the check tested nothing"
[ "$failed_runs" -eq ${#step_list[@]} ] ||
  fail "$failed_runs runs failed, expected ${#step_list[@]}, one for each step of the table"
echo "$refusals runs with a refused allocation, $failures problems"
finish
