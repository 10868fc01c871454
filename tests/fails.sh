#!/bin/sh
# Runs COMMAND, which must fail cleanly: a status from 1 to 125, PATTERN on standard error.
#   fails.sh PATTERN COMMAND...
pattern=$1
shift
err=$("$@" 2>&1 >/dev/null </dev/null)
status=$?
found=$(printf '%s\n' "$err" | grep -Em1 -- "$pattern") || printf '%s\n' "$err" | tail -20
echo "status $status, looking for $pattern: ${found:-not found}"
[ "$status" -ge 1 ] && [ "$status" -le 125 ] && [ -n "$found" ]
