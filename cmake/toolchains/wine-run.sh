#!/usr/bin/env bash
# Runs a Windows program under wine, with wine's state in PREFIX and the DLLs it needs looked up
# in the directories DLL_DIRS (separated by colons). Without a PROGRAM it only makes the prefix.
# wine's messages are off but for its errors, which name its own failures, and wine runs without
# address space randomisation: Debian's wine64 is not position-independent, and now and then the
# randomised heap covers the page wine must map at 0x7ffe0000, which fails the start ("wine:
# failed to map the shared user data").
#   wine-run.sh PREFIX DLL_DIRS [PROGRAM [ARGUMENT...]]
# The first run creates the prefix, which takes a few seconds; runs started meanwhile (ctest -j)
# wait for it instead of creating it a second time. Every run then finds a wineserver up: one
# started here stays LISTA_WINE_LINGER seconds (default 30) after its last program, so one
# server serves a whole ctest run and ends by itself. A server's first program starts wine's
# services, which keep that program's output open as long as the server lives: that program is
# `cmd /c exit` with its output on /dev/null, not a test whose output ctest waits to see end.
# A program still running after LISTA_WINE_TIMEOUT seconds (default 840, below the 900 of the
# test presets) is stopped, with a line that says so, and the run fails with timeout's status
# 124 (137 when it ignored TERM and was killed 10 s later).
# A program that failed while its standard error carries wine's own failure (it lost the
# wineserver; wine could not start it, or a death test's child; glibc's loader failed as wine's
# process ended) and its output no failure of its own is run once more, after a line that says
# so. A program that failed on its own, silently as abort() does under wine included, is never
# run again.
set -u
prefix=$1 dll_dirs=$2
shift 2
limit=${LISTA_WINE_TIMEOUT:-840}
# wine sees the host's file system as drive Z:.
IFS=: read -ra dll_dir_list <<<"$dll_dirs"
WINEPATH=$(printf 'Z:%s;' "${dll_dir_list[@]}")
export WINEPREFIX=$prefix WINEDEBUG=-all,err+all WINEPATH=${WINEPATH%;}
mkdir -p "$prefix"
(
  flock 9
  if [ ! -e "$prefix/.lista-ready" ]; then
    setarch -R wine wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
    wineserver --wait
    touch "$prefix/.lista-ready"
  fi
  # wineserver refuses to start a second server for the prefix. Neither the server nor the
  # services may keep the lock's descriptor, which would hold the lock as long as they live, nor
  # the caller's output, which a caller waits to see end.
  if wineserver -p"${LISTA_WINE_LINGER:-30}" </dev/null >/dev/null 2>&1 9>&-; then
    setarch -R wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$prefix.lock" || exit 1
[ $# -gt 0 ] || exit 0

# The program's output and errors are kept apart to be judged, then passed on as they were,
# when both go to a pipe or a file, as under ctest; otherwise (a terminal, /dev/full, a closed
# descriptor, which a test may be checking the program against) the program has them itself.
judged=1
for fd in 1 2; do
  [ -p /dev/fd/$fd ] || [ -f /dev/fd/$fd ] || judged=0
done
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
run() {
  if [ "$judged" -eq 1 ]; then
    timeout --kill-after=10 "$limit" setarch -R wine "$@" >"$out" 2>"$err"
    status=$?
    cat "$out"
    cat "$err" >&2
  else
    timeout --kill-after=10 "$limit" setarch -R wine "$@"
    status=$?
  fi
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "wine-run: timeout: ${1##*/} still ran after $limit s (LISTA_WINE_TIMEOUT) and was" \
      "stopped" >&2
  fi
}
# wine's own failures, as its messages name them.
own='^wine client error:|^wine: (could not|cannot|failed to) '
own+='|^err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: '
own+='|^Inconsistency detected by ld\.so: '
run "$@"
if [ "$judged" -eq 1 ] && [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && [ "$status" -ne 137 ] &&
  grep -Eq "$own" "$err" &&
  ! grep -Eq ': Failure$|^\[  FAILED  \] |^FAIL: ' "$out" "$err"; then
  echo "wine-run: wine failed on its own (status $status); running ${1##*/} once more" >&2
  run "$@"
fi
exit "$status"
