#!/usr/bin/env bash
# Runs a command that must fail cleanly: exit with a status from 1 to 125, not by a signal, and
# write a line that matches PATTERN (an extended regular expression) on standard error.
#   check_fails.sh PATTERN COMMAND...
set -u
pattern=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" >"$work/out" 2>"$work/err" </dev/null
status=$?
ok=1
if [ "$status" -eq 0 ] || [ "$status" -gt 125 ]; then
  echo "exit status $status, expected a failure from 1 to 125"
  ok=0
fi
if ! grep -Eq -- "$pattern" "$work/err"; then
  echo "standard error does not match '$pattern':"
  head -20 "$work/err"
  ok=0
fi
[ "$ok" -eq 1 ] && echo "failed as expected (status $status): $(head -1 "$work/err")"
[ "$ok" -eq 1 ]
