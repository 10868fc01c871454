#!/usr/bin/env bash
# allocators.sh - the allocators make bench can preload, for tools/check-deps.sh and bench/run.sh;
# sourced, not run.
#   allocator_library NAME
# prints the shared library to preload for NAME and the Debian package it comes with: jemalloc
# and tcmalloc are the Debian builds; any other NAME is taken as the path of a library, with no
# package. Returns 1, with a message, for an empty NAME.
allocator_library() {
  local dir
  dir=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
  case ${1:-} in
    '') echo "allocator: no allocator named" >&2; return 1 ;;
    jemalloc) echo "$dir/libjemalloc.so.2 libjemalloc2" ;;
    tcmalloc) echo "$dir/libtcmalloc_minimal.so.4 libtcmalloc-minimal4" ;;
    *) echo "$1" ;;
  esac
}
