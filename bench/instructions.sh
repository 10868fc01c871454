#!/usr/bin/env bash
# Counts the instructions the demonstration executes, from the first one of the process to exit,
# with valgrind's callgrind, which counts exactly; and the same for a C program that only writes
# the 49 lines. Prints both and their ratio.
#   instructions.sh DEMO TRANSCRIPT_ONLY
set -eu
count() {
  local log
  log=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" >/dev/null 2>"$log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}
demo=$(count "$1")
plain=$(count "$2")
echo
echo "Instructions executed (valgrind --tool=callgrind):"
printf '  %-34s %10d\n' "demonstration" "$demo" "C program writing the same lines" "$plain"
awk -v a="$demo" -v b="$plain" 'BEGIN { printf "  ratio %.2f\n", a / b }'
