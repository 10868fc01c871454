#!/usr/bin/env bash
# Runs a Windows program under wine: wine-run.sh PREFIX DLL_DIRS PROGRAM [ARGUMENT...]. wine's
# state is kept in PREFIX; DLL_DIRS (colon-separated) are where the program's DLLs are. wine runs
# without address randomisation (Debian's wine64 is not position-independent, and now and then
# the randomised heap covers the page it must map) and with its error messages on. A program that
# failed runs once more only when wine itself failed (its own message on standard error) and the
# program's output shows no failure of its own; a test's own failure is never run again.
set -u
export WINEPREFIX=$1 WINEDEBUG=-all,err+all
IFS=: read -ra dirs <<<"$2"
WINEPATH=$(printf 'Z:%s;' "${dirs[@]}")
export WINEPATH=${WINEPATH%;}
shift 2
# One server for the whole run, started before the prefix is made (ctest -j: made once).
mkdir -p "$WINEPREFIX"
(
  flock 9
  wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
  [ -e "$WINEPREFIX/.made" ] || { setarch -R wine wineboot --init </dev/null >/dev/null 2>&1 9>&- &&
    touch "$WINEPREFIX/.made"; }
) 9>"$WINEPREFIX.lock"
# A terminal, /dev/full or a closed output (what a test may check the program against) is the
# program's own; output to a pipe or a file is judged.
for fd in 1 2; do [ -p /dev/fd/$fd ] || [ -f /dev/fd/$fd ] || exec setarch -R wine "$@"; done
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
own='^wine client error:|^wine: (could not|cannot|failed to) |failed to map the shared user data'
own+='|^Inconsistency detected by ld\.so: '
for try in first again; do
  setarch -R wine "$@" >"$out" 2>"$err"
  status=$?
  cat "$out" && cat "$err" >&2
  [ "$status" -ne 0 ] && [ "$try" = first ] && grep -Eq "$own" "$err" &&
    ! grep -Eq ': Failure$|^\[  FAILED  \] |^FAIL: ' "$out" "$err" || exit "$status"
  echo "wine-run: wine itself failed (status $status); running ${1##*/} once more" >&2
done
