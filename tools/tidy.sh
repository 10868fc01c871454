#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every C and C++ file of src/, tests/,
# bench/ and examples/, as each is compiled: from the compile commands of three configure
# presets, tidy (the library with its tests and benchmarks), tidy-fuzz (the fuzz target) and the
# examples' own tidy preset. JOBS sets how many files are checked at once (default: the CPUs this
# process may use). Any finding fails the run.
#   tools/tidy.sh
set -u
cd "$(dirname "$0")/.." || exit 1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
root=$(pwd)
build=build

configure() { # configure SOURCE_DIR PRESET BUILD_DIR: quietly, showing the log if it fails
  local log=$build/$3.configure.log
  mkdir -p "$build"
  (cd "$1" && cmake --preset "$2") >"$log" 2>&1 || { cat "$log"; exit 1; }
}
configure . tidy tidy
configure . tidy-fuzz tidy-fuzz
configure examples tidy tidy-examples

# "BUILD_DIR FILE" for the files of each configuration that no other one already covers, the
# largest first, so that the slowest files start at once.
files() {
  sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/$1/compile_commands.json" | grep -E "$2" |
    sort -u | sed "s|^|$build/$1 |"
}
list=$({
  files tidy "^$root/(src|tests|bench)/"
  files tidy-fuzz "^$root/tests/fuzz/"
  files tidy-examples "^$root/examples/"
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
