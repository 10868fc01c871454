#!/usr/bin/env bash
# Stands in for valgrind in the tests of the check scripts' own verdicts: writes a valgrind log
# kept in tests/data to $LISTA_TEST_WRAPPER_LOG and exits with the status valgrind had then.
#   replay_wrapper.sh LOG STATUS run|skip PROGRAM...
# With run, PROGRAM runs first (as under valgrind); with skip it does not (valgrind gave up before
# starting it). An empty LOG and STATUS "-" replay a clean run with the program's own status.
set -u
log=$1 status=$2 mode=$3
shift 3
program_status=0
if [ "$mode" = run ]; then
  "$@"
  program_status=$?
fi
[ -n "$log" ] && cp "$log" "$LISTA_TEST_WRAPPER_LOG"
[ "$status" = - ] && exit "$program_status"
exit "$status"
