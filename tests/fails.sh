#!/bin/sh
# Runs COMMAND, which must fail cleanly: a status from 1 to 125, PATTERN on standard error.
#   fails.sh PATTERN COMMAND...
pattern=$1
shift
err=$("$@" 2>&1 >/dev/null </dev/null)
status=$?
echo "status $status: $err"
[ "$status" -ge 1 ] && [ "$status" -le 125 ] && printf '%s\n' "$err" | grep -Eq -- "$pattern"
