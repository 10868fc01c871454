#!/usr/bin/env bash
# Checks the verdicts of the check scripts that run the demonstration under valgrind, with valgrind
# logs kept in tests/data replayed in its place: a valgrind that could not read the program's debug
# information must be reported as that, a memory error as a memory error, a clean run must pass.
#   check_wrapper_verdicts.sh DEMO DEMO_WITH_ALLOC_FAIL EXPECTED_TRANSCRIPT
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
demo=$1 demo_alloc_fail=$2 expected=$3
here=$(cd "$(dirname "$0")" && pwd)
replay=$here/replay_wrapper.sh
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
  # The script runs in a subshell of this one, not as a program of its own, so that the
  # demonstration runs no deeper below make test than the tests' other programs do.
  (
    set -- "$program" "$expected" "$replay" "$logpath" "$status" "$mode"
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
