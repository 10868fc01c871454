#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every C and C++ file of src/, tests/,
# bench/ and examples/, as each is compiled: from the compile commands of three configurations in
# BUILD (default build/tidy), the library with its tests and benchmarks, the fuzz target, and the
# examples. Any finding fails the run.
#   tools/tidy.sh [BUILD]
set -u
cd "$(dirname "$0")/.." || exit 1
build=${1:-build/tidy}
jobs=$(nproc 2>/dev/null || echo 2)
root=$(pwd)

configure() {
  local dir=$1
  shift
  cmake "$@" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
}
mkdir -p "$build"
configure "$build/main" -S . -DLISTA_BUILD_BENCH=ON -DLISTA_TEST_VALGRIND=OFF \
  -DLISTA_TEST_PACKAGE=OFF
configure "$build/fuzz" -S . -DLISTA_FUZZ=ON
configure "$build/examples" -S examples -DLISTA_SOURCE_DIR="$root"

# "BUILD_DIR FILE" for the files of each configuration that no other one already covers, the
# largest first, so that the slowest files start at once.
files() {
  sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/$1/compile_commands.json" | grep -E "$2" |
    sort -u | sed "s|^|$build/$1 |"
}
list=$({
  files main "^$root/(src|tests|bench)/"
  files fuzz "^$root/tests/fuzz/"
  files examples "^$root/examples/"
} | while read -r dir file; do echo "$(wc -c <"$file") $dir $file"; done |
  sort -rn | cut -d' ' -f2-)
count=$(wc -l <<<"$list")
[ "$count" -ge 3 ] || { echo "tidy: found only $count files to check"; exit 1; }

# shellcheck disable=SC2016  # $0 and $1 are the inner shell's arguments
# clang-tidy counts the warnings it hid (system headers) on standard error; only findings remain.
xargs -P "$jobs" -L 1 sh -c 'clang-tidy --quiet -p "$0" "$1"' <<<"$list" 2>&1 |
  grep -v '^[0-9]* warnings\{0,1\} generated\.$'
if [ "${PIPESTATUS[0]}" -ne 0 ]; then
  echo "tidy: clang-tidy reported findings (above)"
  exit 1
fi
echo "tidy: no findings in $count files"
