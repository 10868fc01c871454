#!/usr/bin/env bash
# Runs a Windows program under wine, with wine's state in PREFIX, its own messages off, and the
# DLLs it needs looked up in the directories DLL_DIRS (separated by colons). Without a PROGRAM it
# only makes the prefix.
#   wine-run.sh PREFIX DLL_DIRS [PROGRAM [ARGUMENT...]]
# The first run creates the prefix, which takes a few seconds; runs started meanwhile (ctest -j)
# wait for it instead of creating it a second time. A program still running after
# LISTA_WINE_TIMEOUT seconds (default 840, below the 900 of the test presets) is stopped, with a
# line that says so, and the run fails with timeout's status 124 (137 when it ignored TERM and
# was killed 10 s later).
set -u
prefix=$1 dll_dirs=$2
shift 2
limit=${LISTA_WINE_TIMEOUT:-840}
# wine sees the host's file system as drive Z:.
IFS=: read -ra dll_dir_list <<<"$dll_dirs"
WINEPATH=$(printf 'Z:%s;' "${dll_dir_list[@]}")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEPATH=${WINEPATH%;}
if [ ! -e "$prefix/.lista-ready" ]; then
  mkdir -p "$prefix"
  (
    flock 9
    if [ ! -e "$prefix/.lista-ready" ]; then
      wine wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
      wineserver --wait
      touch "$prefix/.lista-ready"
    fi
  ) 9>"$prefix.lock" || exit 1
fi
[ $# -gt 0 ] || exit 0
timeout --kill-after=10 "$limit" wine "$@"
status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "wine-run: timeout: ${1##*/} still ran after $limit s (LISTA_WINE_TIMEOUT) and was" \
    "stopped" >&2
fi
exit "$status"
