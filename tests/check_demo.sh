#!/usr/bin/env bash
# Runs the demonstration and checks its transcript, standard error and exit status.
#   check_demo.sh DEMO EXPECTED_TRANSCRIPT [WRAPPER...]
# WRAPPER, when given, is the command the demonstration runs under (valgrind, say); it must exit
# with the program's own status when it finds nothing wrong.
set -u
demo=$1 expected=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LISTA_TEST_WRAPPER_LOG="$work/wrapper.log"
. "$(dirname "$0")/demo_checks.sh"

"$@" "$demo" >"$work/out" 2>"$work/err" </dev/null
status=$?
stop_if_wrapper_cannot_read_debuginfo "$work/wrapper.log"
ok=1
if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0"; ok=0; fi
lines_crlf "$work/out" || { echo "a line of standard output does not end with CR LF"; ok=0; }
if ! cmp -s "$work/out" "$expected"; then
  echo "the transcript differs from $expected:"
  diff "$expected" "$work/out" | head -40
  ok=0
fi
if [ -s "$work/err" ]; then echo "unexpected standard error:"; head -20 "$work/err"; ok=0; fi
if [ -s "$work/wrapper.log" ]; then echo "the wrapper reported:"; cat "$work/wrapper.log"; ok=0; fi
[ "$ok" -eq 1 ] && echo "transcript, standard error and exit status as expected"
[ "$ok" -eq 1 ]
