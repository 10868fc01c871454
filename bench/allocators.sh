#!/usr/bin/env bash
# allocators.sh - the allocators make bench can preload, for tools/check-deps.sh and bench/run.sh;
# sourced, not run.
#   allocator_library NAME
# prints the shared library to preload for NAME: jemalloc and tcmalloc are the Debian builds
# (tools/check-deps.sh names their packages); any other NAME is taken as the path of a library.
# Returns 1, with a message, for an empty NAME.
allocator_library() {
  local dir
  dir=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
  case ${1:-} in
    '') echo "allocator: no allocator named" >&2; return 1 ;;
    jemalloc) echo "$dir/libjemalloc.so.2" ;;
    tcmalloc) echo "$dir/libtcmalloc_minimal.so.4" ;;
    *) echo "$1" ;;
  esac
}
