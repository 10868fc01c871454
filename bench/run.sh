#!/usr/bin/env bash
# Runs the benchmarks of make bench from a build directory and writes what they print, with the
# machine, date, load, compiler and commit, to OUT_DIR/results-NAME.txt, every figure of the
# timings to OUT_DIR/data-NAME.txt, their tables for docs/performance.md to
# OUT_DIR/summary-NAME.md and their plots to OUT_DIR/NAME-WORKLOAD-REGIME.svg. NAME is glibc for an
# empty ALLOCATOR, else the allocator's name (see allocators.sh), which is preloaded for every
# part: the timings in both key regimes, the same with one fixed key set, the heap per container
# and the instruction counts. When OUT_DIR is docs/bench, the summary also replaces the section of
# docs/performance.md between the lines "<!-- make bench: NAME begin -->" and "<!-- make bench:
# NAME end -->", its links made relative to the page. The timings run pinned to the CPUs of
# BENCH_CPU (a taskset list) when it is set; the results say which CPUs they ran on. Progress goes
# to standard error, never into the files. Every part runs even if one before it failed; the exit
# status is 1 if any failed or printed a figure that is missing, zero or not a number.
#   bench/run.sh BUILD_DIR ALLOCATOR OUT_DIR [lista_bench arguments...]
# With --check first, reruns the timings with fewer passes (3 processes of 5 unless the arguments
# say otherwise; every cell, as what else a pass runs moves the figures) and names every goal and
# -O2/-O3 cell of OUT_DIR/data-NAME.txt whose rerun median is outside its published interquartile
# range; the exit status is 1 only when a verdict turns from met to not met or back, or no
# published cell was rerun.
#   bench/run.sh --check BUILD_DIR ALLOCATOR OUT_DIR [lista_bench arguments...]
set -u
exec 3>&2
check=
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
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
pin=()
[ -z "${BENCH_CPU:-}" ] || pin=(taskset -c "$BENCH_CPU")

if [ -n "$check" ]; then
  [ -r "$data" ] || { echo "bench-check: no published $data" >&2; exit 2; }
  rerun=$(mktemp)
  trap 'rm -f "$rerun"' EXIT
  block=$("$build/bench/lista_memoria" --list-block) || exit 2
  [ -z "$library" ] || export LD_PRELOAD=$library
  "${pin[@]}" "$build/bench/lista_bench" --list-block="$block" --allocator="$name" \
    --processes=3 --runs=5 --progress --data="$rerun" "$@" >/dev/null || exit 2
  # The goal and -O2/-O3 lines: the fields that name the cell, then its median, quartiles and
  # verdict.
  awk -v name="$name" '
    function fields(   last) {
      last = $1 == "goal" ? 7 : 5
      if ($1 == "goal") key = $3 " " $2 " n=" $4 " " $5 " -O" $6 " (at most " $7 ")"
      else key = "search -O2/-O3 " $2 " n=" $5 " " $4
      med = $(last + 1); q1 = $(last + 2); q3 = $(last + 3); verdict = $(last + 6)
    }
    $1 != "goal" && $1 != "levels" { next }
    FNR == NR {
      fields(); ++published
      p[key] = med " (" q1 "-" q3 ") " verdict; lo[key] = q1; hi[key] = q3; pv[key] = verdict
      next
    }
    {
      fields()
      if (!(key in p)) next
      ++rerun
      if (med + 0 < lo[key] + 0 || med + 0 > hi[key] + 0) {
        ++outside
        printf "  outside: %s: published %s, rerun %s (%s-%s) %s\n", key, p[key], med, q1, q3, verdict
      }
      if ((pv[key] == "met" && verdict == "not-met") || (pv[key] == "not-met" && verdict == "met")) {
        ++flipped
        printf "  CONTRADICTED: %s: published %s, rerun %s\n", key, pv[key], verdict
      }
    }
    END {
      printf "bench-check %s: %d of %d published cells rerun, %d outside their published range,", name, rerun, published, outside
      printf " %d verdicts contradicted\n", flipped
      exit (rerun == 0 || flipped > 0)
    }' "$data" "$rerun"
  exit
fi
# A run that fails before it writes its data must not leave the last run's data to be plotted.
rm -f "$data" "$summary" "$out/$name"-*.svg

# The CPUs as the machine shows them: which ones the timings may run on, their frequency
# governor and boost, and SMT; each "not shown" where /sys has no such file.
cpu_lines() {
  local allowed online first governor boost smt how
  allowed=$("${pin[@]}" sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  online=$(cat /sys/devices/system/cpu/online 2>/dev/null || echo unknown)
  first=${allowed%%[,-]*}
  echo "CPU: $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)," \
    "$(sed -n 's/^cpu MHz[^:]*: //p' /proc/cpuinfo | head -1) MHz by /proc/cpuinfo"
  if [ "$allowed" = "$online" ]; then
    echo "Pinning: none, the timings may run on every online CPU ($online)"
  else
    how=${BENCH_CPU:+"BENCH_CPU=$BENCH_CPU, by taskset"}
    echo "Pinning: the timings ran on CPUs $allowed of $online" \
      "(${how:-the affinity make bench was started with})"
  fi
  governor=$(cat "/sys/devices/system/cpu/cpu$first/cpufreq/scaling_governor" 2>/dev/null ||
    echo "not shown (no cpufreq for CPU $first)")
  boost=$(cat /sys/devices/system/cpu/cpufreq/boost 2>/dev/null ||
    sed 's/^/no_turbo /' /sys/devices/system/cpu/intel_pstate/no_turbo 2>/dev/null ||
    echo "not shown")
  echo "Frequency scaling: governor $governor; boost $boost"
  smt=$(cat /sys/devices/system/cpu/smt/control 2>/dev/null || echo "not shown")
  echo "SMT: $smt; the threads of CPU $first's core:" \
    "$(cat "/sys/devices/system/cpu/cpu$first/topology/thread_siblings_list" 2>/dev/null ||
      echo "not shown")"
}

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
  echo "Machine: $(uname -srm), $(nproc --all) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  cpu_lines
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
  "${pin[@]}" "$build/bench/lista_bench" --list-block="$block" --allocator="$name" \
    --data="$data" --summary="$summary" --progress "$@" 2>&3 || status=1
  echo
  echo "The same with one fixed key set replayed (the best case of a branch predictor), fewer"
  echo "passes:"
  "${pin[@]}" "$build/bench/lista_bench" --list-block="$block" --fixed-keys --allocator="$name" \
    --progress "$@" --processes=3 --runs=5 2>&3 || status=1
  echo
  echo "bench $name: the heap of each container" >&3
  "$build/bench/lista_memoria" --allocator="$name" || status=1
  echo "bench $name: instruction counts under callgrind, about a minute" >&3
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
    echo "From [results-$name.txt](results-$name.txt) and [data-$name.txt](data-$name.txt):"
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
        $0 == begin {
          print
          while ((getline line < summary) > 0) { gsub(/\]\(/, "](bench/", line); print line }
          skip = 1
          next
        }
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
