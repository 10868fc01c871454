#!/usr/bin/env bash
# Runs the benchmarks of make bench from a build directory: the timings (with ALLOCATOR, if not
# empty, preloaded; see allocators.sh), the heap bytes per container and the instruction count.
# Every part runs even if one before it failed; the exit status is 1 if any failed or printed a
# figure that is missing, zero or not a number.
#   bench/run.sh BUILD_DIR ALLOCATOR [lista_bench arguments...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/allocators.sh"
build=$1 allocator=$2
shift 2
status=0

if [ -n "$allocator" ]; then
  read -r library _ < <(allocator_library "$allocator") || exit 2
  if [ ! -r "$library" ]; then
    echo "bench: the allocator library $library is missing" >&2
    exit 2
  fi
  echo "Allocator: $library, preloaded"
  LD_PRELOAD=$library "$build/bench/lista_bench" "$@" || status=1
else
  echo "Allocator: the C library's"
  "$build/bench/lista_bench" "$@" || status=1
fi
echo
"$build/bench/lista_memoria" || status=1
"$here/instructions.sh" "$build/lista_demo" "$build/bench/transcript_only" || status=1

if [ "$status" -ne 0 ]; then
  echo "bench: FAILED, some figure above is missing or wrong" >&2
fi
exit "$status"
