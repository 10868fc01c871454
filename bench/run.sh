#!/usr/bin/env bash
# make bench: runs lista_bench from a build folder into OUT_DIR (results-NAME.txt, data-NAME.txt,
# summary-NAME.md; with docs/bench, the section NAME of docs/performance.md too). NAME is glibc for
# an empty ALLOCATOR; jemalloc and tcmalloc preload Debian's builds, any other value is a library
# to preload. BENCH_CPU (a taskset list) pins the timings.
#   bench/run.sh BUILD_DIR ALLOCATOR OUT_DIR [lista_bench arguments...]
# With --check first, reruns the goals with fewer passes and fails when a verdict class differs
# from the one published in OUT_DIR/data-NAME.txt.
#   bench/run.sh --check BUILD_DIR ALLOCATOR OUT_DIR [lista_bench arguments...]
set -eu
check=
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$1 allocator=$2 out=$3
shift 3
lib=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
case $allocator in
  '') name=glibc preload= ;;
  jemalloc) name=jemalloc preload=$lib/libjemalloc.so.2 ;;
  tcmalloc) name=tcmalloc preload=$lib/libtcmalloc_minimal.so.4 ;;
  *) name=$(basename "$allocator" | sed 's/\.so.*//') preload=$allocator ;;
esac
[ -z "$preload" ] || [ -r "$preload" ] || { echo "bench: $preload is missing" >&2; exit 2; }
block=$("$build/bench/lista_memoria" --list-block)
pin=()
[ -z "${BENCH_CPU:-}" ] || pin=(taskset -c "$BENCH_CPU")
run=(env ${preload:+LD_PRELOAD=$preload} "${pin[@]}" "$build/bench/lista_bench"
  --list-block="$block" --allocator="$name" --progress)
if [ -n "$check" ]; then
  exec "${run[@]}" --processes=3 --runs=6 --check="$out/data-$name.txt" "$@"
fi
commit=$(git -C "$here/.." describe --always --dirty 2>/dev/null || echo unknown)
mkdir -p "$out"
env ${preload:+LD_PRELOAD=$preload} "$build/bench/lista_memoria" --allocator="$name" \
  >"$out/heap-$name.txt"
page=()
if [ "$(cd "$out" && pwd -P)" = "$(cd "$here/../docs/bench" 2>/dev/null && pwd -P)" ]; then
  page=(--page="$here/../docs/performance.md")
fi
"${run[@]}" --out="$out" --heap="$out/heap-$name.txt" --commit="$commit" "${page[@]}" "$@" \
  >/dev/null
echo "bench: figures in $out/results-$name.txt${page:+, the page rewritten}"
