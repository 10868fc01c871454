#!/usr/bin/env bash
# Runs the benchmarks of make bench from a build directory and writes what they print, with the
# machine, date, load, compiler and commit, to OUT_DIR/results-NAME.txt, every figure of the
# timings to OUT_DIR/data-NAME.txt, their tables for docs/performance.md to
# OUT_DIR/summary-NAME.md and their plots to OUT_DIR/NAME-WORKLOAD-REGIME.svg. NAME is glibc for an
# empty ALLOCATOR, else the allocator's name (see allocators.sh), which is preloaded for every
# part: the timings in both key regimes, the same with one fixed key set, the heap per container
# and the instruction counts. When OUT_DIR is docs/bench, the summary also replaces the section of
# docs/performance.md between the lines "<!-- make bench: NAME begin -->" and "<!-- make bench:
# NAME end -->". Every part runs even if one before it failed; the exit status is 1 if any failed
# or printed a figure that is missing, zero or not a number.
#   bench/run.sh BUILD_DIR ALLOCATOR OUT_DIR [lista_bench arguments...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/allocators.sh
. "$here/allocators.sh"
build=$1 allocator=$2 out=$3
shift 3
mkdir -p "$out" || exit 2

name=glibc library=""
if [ -n "$allocator" ]; then
  library=$(allocator_library "$allocator") || exit 2
  if [ ! -r "$library" ]; then
    echo "bench: the allocator library $library is missing" >&2
    exit 2
  fi
  case $allocator in
    jemalloc | tcmalloc) name=$allocator ;;
    *) name=$(basename "$library" | sed 's/\.so.*//') ;;
  esac
fi
results=$out/results-$name.txt data=$out/data-$name.txt summary=$out/summary-$name.md
# A run that fails before it writes its data must not leave the last run's data to be plotted.
rm -f "$data" "$summary" "$out/$name"-*.svg

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
# The version of the Debian package the allocator's library comes with.
package_version() {
  local package
  package=$(ALLOCATOR=$allocator "$here/../tools/check-deps.sh" --package "$library" 2>/dev/null) &&
    dpkg-query -W -f '${Version}' "$package" 2>/dev/null || echo unknown
}

benchmarks() {
  local status=0 block
  if ! block=$("$build/bench/lista_memoria" --list-block); then
    echo "bench: the list block's size could not be measured" >&2
    return 1
  fi
  commit=$(git -C "$here/.." rev-parse --short HEAD 2>/dev/null || echo unknown)
  # Changes to the run's own output (a publishing run rewrites docs/bench and the page) are not
  # changes to what is measured.
  [ -n "$(git -C "$here/.." status --porcelain --untracked-files=no -- . ':!docs/bench' \
    ':!docs/performance.md' 2>/dev/null)" ] && commit="$commit, with changes"
  cxx=$(cache_value CMAKE_CXX_COMPILER)
  echo "make bench, $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "Machine: $(uname -srm), $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)," \
    "$(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "Compiler: $("$cxx" --version | head -1), $(cache_value CMAKE_BUILD_TYPE):" \
    "$(cache_value CMAKE_CXX_FLAGS_RELEASE)"
  # The about line of the plots' titles.
  echo "$(basename "$(readlink -f "$cxx")" | sed 's/^.*-linux-gnu-//') $("$cxx" -dumpfullversion)" \
    "$(cache_value CMAKE_CXX_FLAGS_RELEASE), $name, commit $commit" \
    >"$out/.about-$name"
  echo "Commit: $commit"
  if [ -n "$library" ]; then
    echo "Allocator: $library, preloaded (package version $(package_version))"
  else
    echo "Allocator: the C library's, $(ldd --version | head -1)"
  fi
  echo "List block: $block bytes (criaLista's one heap request)"
  echo
  export LD_PRELOAD=$library
  [ -n "$library" ] || unset LD_PRELOAD
  "$build/bench/lista_bench" --list-block="$block" --allocator="$name" --data="$data" \
    --summary="$summary" "$@" || status=1
  echo
  echo "The same with one fixed key set replayed (the best case of a branch predictor), fewer"
  echo "passes:"
  "$build/bench/lista_bench" --list-block="$block" --fixed-keys "$@" --processes=3 --runs=5 ||
    status=1
  echo
  "$build/bench/lista_memoria" --allocator="$name" || status=1
  "$here/instructions.sh" "$build" "$block" || status=1
  echo
  echo "make bench took $SECONDS s for $name"
  return "$status"
}

status=0
benchmarks "$@" 2>&1 | tee "$results"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
if [ -s "$data" ]; then
  "$here/plot.sh" "$data" "$(cat "$out/.about-$name")" "$out/$name" || status=1
else
  echo "bench: no timings to plot" >&2
  status=1
fi
rm -f "$out/.about-$name"

# The section of docs/performance.md for this allocator: the run's header, then its tables.
doc=$here/../docs/performance.md
if [ -s "$summary" ]; then
  {
    echo "From [results-$name.txt](bench/results-$name.txt) and" \
      "[data-$name.txt](bench/data-$name.txt):"
    echo
    sed -n '/^make bench, /,/^List block:/{s/^/    /;p}' "$results"
    grep '^make bench took' "$results" | sed 's/^/    /'
    echo
    cat "$summary"
    echo
    echo "**Heap and instructions** (lista_memoria, instructions.sh)"
    echo
    sed -n '/^Heap for n records/,/^make bench took/{/^make bench took/d;s/^/    /;p}' "$results"
  } >"$summary.new" && mv "$summary.new" "$summary"
  if [ "$(cd "$out" && pwd -P)" = "$(cd "$here/../docs/bench" 2>/dev/null && pwd -P)" ]; then
    begin="<!-- make bench: $name begin -->" end="<!-- make bench: $name end -->"
    if grep -qxF "$begin" "$doc" && grep -qxF "$end" "$doc"; then
      awk -v begin="$begin" -v end="$end" -v summary="$summary" '
        $0 == begin { print; while ((getline line < summary) > 0) print line; skip = 1; next }
        $0 == end { skip = 0 }
        !skip' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
      echo "bench: the $name section of docs/performance.md rewritten from this run"
    else
      echo "bench: docs/performance.md has no lines '$begin' and '$end'" >&2
      status=1
    fi
  fi
fi
echo "bench: figures in $results, plots in $out/$name-*.svg"
if [ "$status" -ne 0 ]; then
  echo "bench: FAILED, some figure above is missing or wrong" >&2
fi
exit "$status"
