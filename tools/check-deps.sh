#!/usr/bin/env bash
# Checks that the tools a make target needs are installed, and names the Debian package of each
# one that is missing.
#   tools/check-deps.sh [--install] run|test|fuzz|bench|coverage
# With --install, running as root, the missing packages are installed with apt-get instead.
set -u
install=0
if [ "${1:-}" = --install ]; then install=1; shift; fi
goal=${1:-test}

# "what to look for" "Debian package": a command name, a path that must exist, or clang-rt:NAME
# for one of clang's sanitizer or fuzzer runtimes.
needs_run=("cmake cmake" "make make" "g++ g++")
needs_test=("${needs_run[@]}" "clang++ clang" "valgrind valgrind" "clang-format clang-format"
  "cppcheck cppcheck" "pkg-config pkg-config"
  "/usr/include/gtest/gtest.h libgtest-dev" "/usr/include/benchmark/benchmark.h libbenchmark-dev"
  "clang-rt:asan libclang-rt-dev"
  "clang-rt:fuzzer libclang-rt-dev")
needs_bench=("${needs_run[@]}" "/usr/include/benchmark/benchmark.h libbenchmark-dev")
needs_fuzz=("clang++ clang" "clang-rt:fuzzer libclang-rt-dev")
needs_coverage=("${needs_test[@]}" "llvm-profdata llvm" "llvm-cov llvm")

case $goal in
  run) needs=("${needs_run[@]}") ;;
  test) needs=("${needs_test[@]}") ;;
  bench) needs=("${needs_bench[@]}") ;;
  fuzz) needs=("${needs_fuzz[@]}") ;;
  coverage) needs=("${needs_coverage[@]}") ;;
  *) echo "check-deps: unknown goal '$goal'" >&2; exit 2 ;;
esac

missing=()
for entry in "${needs[@]}"; do
  what=${entry% *} package=${entry##* }
  case $what in
    /*) [ -e "$what" ] && continue ;;
    clang-rt:*)
      dir=$(clang++ -print-resource-dir 2>/dev/null)/lib/linux
      compgen -G "$dir/libclang_rt.${what#clang-rt:}-*.a" >/dev/null && continue
      what="clang's ${what#clang-rt:} runtime" ;;
    *) command -v "$what" >/dev/null 2>&1 && continue ;;
  esac
  echo "check-deps: '$what' is missing; it comes with the Debian package $package" >&2
  missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

packages=$(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')
if [ "$install" -eq 1 ] && [ "$(id -u)" -eq 0 ]; then
  echo "check-deps: installing $packages" >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $packages && exit 0
  echo "check-deps: apt-get could not install $packages" >&2
  exit 1
fi
echo "check-deps: install them with: sudo apt-get install $packages" >&2
exit 1
