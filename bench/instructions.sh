#!/usr/bin/env bash
# Instruction counts with valgrind's callgrind, which counts the same whatever else the machine
# is doing. Run with the allocator to preload (or nothing) in LD_PRELOAD and a bare environment, so
# that the counts do not move with the caller's environment.
#   instructions.sh BUILD_DIR LIST_BLOCK_BYTES
# 1. The measured operations alone: lista_bench --count runs one workload over the repeating key
#    sets with collection on only around the operations; the table gives instructions per
#    operation for the list, the multimap and the floor, at 4 and 16 records and at the list's
#    capacity (lista_memoria --capacity).
# 2. The demonstration as a whole process, split into what runs outside main (the dynamic loader,
#    the C library's start-up and exit), printf with what it calls, the list's functions' own
#    instructions, and the rest of main; beside it a C program that writes the same lines as
#    literal text.
# Exits 1, saying why, when a count cannot be had.
set -u
build=$1 block=$2
# The list's functions, from the one list of what the library exports: a|b|c for the patterns.
functions=$(grep -E '^[A-Za-z_]' "$(dirname "$0")/../src/lista.symbols" | paste -sd'|')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  env -i PATH=/usr/bin:/bin ${LD_PRELOAD:+LD_PRELOAD=$LD_PRELOAD} valgrind --tool=callgrind "$@"
}
number() {
  case $1 in
    '' | 0 | *[!0-9]*) echo "instructions: callgrind gave no count ('$1') for $2" >&2; return 1 ;;
  esac
}
collected() {
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$1"
}

if ! capacity=$("$build/bench/lista_memoria" --capacity); then
  echo "instructions: the list's capacity could not be measured" >&2
  exit 1
fi
status=0
echo
echo "Instructions per operation on a record, the measured operations only (callgrind):"
printf '  %-8s %-14s %10s %10s %10s\n' workload container n=4 n=16 "n=$capacity"
for workload in mixed steady search; do
  for container in list multimap floor; do
    row=""
    for n in 4 16 "$capacity"; do
      name=$workload/$container/$n
      if ! ops=$(run --collect-atstart=no --instr-atstart=no --callgrind-out-file=/dev/null \
        "$build/bench/lista_bench" --list-block="$block" --count="$name" 2>"$work/log"); then
        echo "instructions: lista_bench --count=$name failed:" >&2
        cat "$work/log" >&2
        status=1
        row="$row $(printf '%10s' missing)"
        continue
      fi
      count=$(collected "$work/log")
      if number "$count" "$name" && number "$ops" "$name"; then
        row="$row $(awk -v a="$count" -v b="$ops" 'BEGIN { printf "%10.1f", a / b }')"
      else
        status=1
        row="$row $(printf '%10s' missing)"
      fi
    done
    label=$container
    [ "$workload/$container" = search/floor ] && label="floor: copy"
    printf '  %-8s %-14s%s\n' "$workload" "$label" "$row"
  done
done

# The demonstration, split by callgrind_annotate's inclusive and exclusive costs per function.
if ! run --callgrind-out-file="$work/demo.cg" "$build/lista_demo" >/dev/null 2>"$work/log"; then
  echo "instructions: valgrind could not run the demonstration:" >&2
  cat "$work/log" >&2
  exit 1
fi
total=$(collected "$work/log")
plain=""
if run --callgrind-out-file=/dev/null "$build/bench/transcript_only" >/dev/null 2>"$work/log"; then
  plain=$(collected "$work/log")
fi
# The cost of one function from callgrind_annotate's table: the lines naming it, summed.
cost() {
  callgrind_annotate --threshold=100 --inclusive="$1" "$work/demo.cg" 2>/dev/null |
    awk -v re="$2" '$0 ~ re { gsub(",", "", $1); sum += $1 } END { print sum + 0 }'
}
main=$(cost yes ':main \[')
printf_cost=$(cost yes '/printf\.c:printf \[')
list=$(cost no ":($functions) \\[")
# malloc and free as called by the list's functions: in the callers' tree, the caller lines
# ("<") of the list's functions above the entry ("*") of malloc or of free.
heap=$(callgrind_annotate --threshold=100 --tree=caller --inclusive=yes "$work/demo.cg" \
  2>/dev/null | awk -v functions="$functions" '/^ *$/ { n = 0; next }
    $0 ~ (" < .*:(" functions ") ") {
      x = $1; gsub(",", "", x); buffer[++n] = x; next }
    / \* .*:(malloc|free) \[/ { for (i = 1; i <= n; i++) sum += buffer[i] }
    / \* / { n = 0 }
    END { print sum + 0 }')
for n in "$total" "$main" "$printf_cost" "$list" "$heap" "$plain"; do
  number "$n" "the demonstration's split" || exit 1
done
echo
echo "Instructions of the demonstration, the whole process (callgrind):"
awk -v t="$total" -v m="$main" -v p="$printf_cost" -v l="$list" -v h="$heap" -v c="$plain" '
BEGIN {
  row("outside main: the dynamic loader, C library start-up and exit", t - m)
  row("printf and what it calls", p)
  row("the list'"'"'s functions, their own instructions", l)
  row("malloc and free as the list calls them", h)
  row("the rest of main: the demonstration'"'"'s own code, puts", m - p - l - h)
  row("total", t)
  printf "  %-62s %8d\n", "a C program writing the same lines as literal text, total", c
}
function row(what, n) { printf "  %-62s %8d %5.1f%%\n", what, n, 100 * n / t }'
exit "$status"
