#!/usr/bin/env bash
# Runs the demonstration and checks its transcript, standard error and exit status.
#   check_demo.sh DEMO EXPECTED_TRANSCRIPT [WRAPPER...]
# WRAPPER, when given, is the command the demonstration runs under (valgrind, say); it must exit
# with the program's own status when it finds nothing wrong.
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
demo=$1 expected=$2
shift 2
export LISTA_TEST_WRAPPER_LOG="$work/wrapper.log"
. "$(dirname "$0")/demo_checks.sh"

"$@" "$demo" >"$work/out" 2>"$work/err" </dev/null
status=$?
stop_if_wrapper_cannot_read_debuginfo "$work/wrapper.log"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
lines_crlf "$work/out" || fail "a line of standard output does not end with CR LF"
if ! cmp -s "$work/out" "$expected"; then
  fail "the transcript differs from $expected:"
  diff "$expected" "$work/out" | head -40
fi
if [ -s "$work/err" ]; then
  fail "unexpected standard error:"
  head -20 "$work/err"
fi
if [ -s "$work/wrapper.log" ]; then
  fail "the wrapper reported:"
  cat "$work/wrapper.log"
fi
[ "$failures" -eq 0 ] && echo "transcript, standard error and exit status as expected"
finish
