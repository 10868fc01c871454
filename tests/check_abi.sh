#!/usr/bin/env bash
# Compares the ABI of the built shared library with the committed baseline, reading the library's
# debug information and taking only the types of the public header into account. Any difference
# fails: an incompatible one needs a new soname, a compatible one (a function added) a new
# baseline; CONTRIBUTING.md says how.
#   check_abi.sh BASELINE LIBRARY HEADERS_DIR
# BASELINE is abi/ARCHITECTURE/SONAME.abi. Exits 77 (a skipped test) when there is no baseline for
# the library's architecture, or when the library carries no debug information to compare.
set -u
baseline=$1 lib=$2 headers=$3
arch_dir=$(dirname "$baseline")
if [ ! -d "$arch_dir" ]; then
  echo "skipped: no ABI baseline for the architecture ${arch_dir##*/}; make it with" \
    "tools/abi-baseline.sh ${arch_dir##*/}"
  exit 77
fi
if [ ! -f "$baseline" ]; then
  echo "no ABI baseline $baseline for this soname; make one with tools/abi-baseline.sh"
  exit 1
fi
if ! readelf -S "$lib" | grep -q '\.debug_info'; then
  echo "$lib has no debug information; build it with -g (Debug or RelWithDebInfo) to check its ABI"
  exit 77
fi

abidiff --no-show-locs --fail-no-debug-info --drop-private-types --headers-dir2 "$headers" \
  "$baseline" "$lib"
status=$?
# abidiff's status is a set of bits: 1 an error, 2 a usage error, 4 a change of the ABI (a type or
# a parameter, which may break callers), 8 a change that certainly breaks them (a symbol removed).
if [ "$status" -eq 0 ]; then
  echo "$lib: the ABI matches $baseline"
  exit 0
fi
if [ $((status & 3)) -ne 0 ]; then
  echo "abidiff could not compare $baseline with $lib (status $status)"
elif [ $((status & 8)) -ne 0 ]; then
  echo "$lib: the ABI changed incompatibly from $baseline (see above): that needs a new soname"
else
  echo "$lib: the ABI differs from $baseline (see above): a changed type or parameter needs a" \
    "new soname, an added function a new symbol version; then regenerate the baseline"
fi
exit 1
