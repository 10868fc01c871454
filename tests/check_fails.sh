#!/usr/bin/env bash
# Runs a command that must fail cleanly: exit with a status from 1 to 125, not by a signal, and
# write a line that matches PATTERN (an extended regular expression) on standard error.
#   check_fails.sh PATTERN COMMAND...
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
pattern=$1
shift

"$@" >"$work/out" 2>"$work/err" </dev/null
status=$?
if [ "$status" -eq 0 ] || [ "$status" -gt 125 ]; then
  fail "exit status $status, expected a failure from 1 to 125"
fi
if ! grep -Eq -- "$pattern" "$work/err"; then
  fail "standard error does not match '$pattern':"
  head -20 "$work/err"
fi
[ "$failures" -eq 0 ] && echo "failed as expected (status $status): $(head -1 "$work/err")"
finish
