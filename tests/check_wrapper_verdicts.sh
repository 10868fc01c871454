#!/usr/bin/env bash
# Checks the verdicts of the check scripts that run the demonstration under valgrind, with valgrind
# logs kept in tests/data replayed in its place: a valgrind that could not read the program's debug
# information must be reported as that, a memory error as a memory error, a clean run must pass.
#   check_wrapper_verdicts.sh DEMO DEMO_WITH_ALLOC_FAIL EXPECTED_TRANSCRIPT
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
demo=$1 demo_alloc_fail=$2 expected=$3
here=$(cd "$(dirname "$0")" && pwd)
# replay LOG STATUS run|skip PROGRAM...: stands in for valgrind, writing a valgrind log kept in
# tests/data to $LISTA_TEST_WRAPPER_LOG and returning the status valgrind had then. With run,
# PROGRAM runs first (as under valgrind); with skip it does not (valgrind gave up before starting
# it). An empty LOG and STATUS "-" replay a clean run with the program's own status. A function,
# not a program: the check script calls it in its own shell, one program less deep.
# shellcheck disable=SC2317 # called by name, through the check script's wrapper argument
replay() {
  local log=$1 status=$2 mode=$3 program_status=0
  shift 3
  if [ "$mode" = run ]; then
    "$@"
    program_status=$?
  fi
  [ -n "$log" ] && cp "$log" "$LISTA_TEST_WRAPPER_LOG"
  [ "$status" = - ] && return "$program_status"
  return "$status"
}
message="valgrind cannot read this program's debug information"

# script | replayed log | valgrind's status | program run | verdict | debug-info message
cases="check_demo.sh|valgrind_dwarf5.log|1|skip|fail|yes
check_demo_refused.sh|valgrind_dwarf5.log|1|skip|fail|yes
check_demo.sh|valgrind_leak.log|99|run|fail|no
check_demo_refused.sh|valgrind_leak.log|99|run|fail|no
check_demo.sh||-|run|pass|no
check_demo_refused.sh||-|run|pass|no"

while IFS='|' read -r script log status mode verdict diagnosed; do
  program=$demo
  [ "$script" = check_demo_refused.sh ] && program=$demo_alloc_fail
  logpath=${log:+$here/data/$log}
  # The script runs in a subshell of this one, where replay is defined, so that the
  # demonstration runs no deeper below make test than the tests' other programs do.
  (
    set -- "$program" "$expected" replay "$logpath" "$status" "$mode"
    # shellcheck source=/dev/null # the check script of this case
    . "$here/$script"
  ) >"$work/out" 2>&1
  got_status=$?
  got=pass
  [ "$got_status" -ne 0 ] && got=fail
  got_diagnosed=no
  grep -qF "$message" "$work/out" && got_diagnosed=yes
  name="$script with ${log:-a clean log}"
  if [ "$got" != "$verdict" ] || [ "$got_diagnosed" != "$diagnosed" ]; then
    fail "$name: verdict $got (expected $verdict), debug-info message $got_diagnosed" \
      "(expected $diagnosed); its output:"
    sed 's/^/  /' "$work/out" | head -20
  else
    echo "$name: $got, debug-info message $got_diagnosed, as expected"
  fi
done <<<"$cases"
finish
