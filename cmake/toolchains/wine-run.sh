#!/usr/bin/env bash
# Runs a Windows program under wine, with wine's state in PREFIX, its own messages off, and the
# DLLs it needs looked up in the directories DLL_DIRS (separated by colons).
#   wine-run.sh PREFIX DLL_DIRS PROGRAM [ARGUMENT...]
# The first run creates the prefix, which takes a few seconds; runs started meanwhile (ctest -j)
# wait for it instead of creating it a second time.
set -u
prefix=$1 dll_dirs=$2
shift 2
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
exec wine "$@"
