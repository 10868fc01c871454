#!/usr/bin/env bash
# wine-run.sh PREFIX DLL_DIRS PROGRAM [ARGUMENT...]: wine with its state in PREFIX, the DLLs in
# DLL_DIRS (a:b), its errors shown, no address randomisation (Debian's wine64 is not position-
# independent: now and then the heap covers a page it maps). A failed program runs once more only
# when wine itself failed (its own message) and the output shows no failure of the program's own.
set -u
export WINEPREFIX=$1 WINEDEBUG=-all,err+all WINEPATH="Z:${2//:/;Z:}"
shift 2
# One server for the run, then the prefix, made once whatever runs at the same time.
mkdir -p "$WINEPREFIX"
(
  flock 9
  wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
  [ -e "$WINEPREFIX/.made" ] || { setarch -R wine wineboot --init </dev/null >/dev/null 2>&1 9>&- &&
    touch "$WINEPREFIX/.made"; }
) 9>"$WINEPREFIX.lock"
# A terminal, /dev/full or a closed output (which a test may check the program against) is the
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
