#!/usr/bin/env bash
# Counts the instructions the demonstration executes, from the first one of the process to exit,
# with valgrind's callgrind, which counts exactly; and the same for a C program that only writes
# the 49 lines. Prints both and their ratio; exits 1, saying why, when a count cannot be had.
#   instructions.sh DEMO TRANSCRIPT_ONLY
set -u
count() {
  local log
  log=$(mktemp)
  if ! valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" >/dev/null 2>"$log"; then
    echo "instructions: valgrind could not run $1:" >&2
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}
demo=$(count "$1") || exit 1
plain=$(count "$2") || exit 1
for n in "$demo" "$plain"; do
  case $n in
    '' | 0 | *[!0-9]*) echo "instructions: callgrind gave no count ('$n')" >&2; exit 1 ;;
  esac
done
echo
echo "Instructions executed (valgrind --tool=callgrind):"
printf '  %-34s %10d\n' "demonstration" "$demo" "C program writing the same lines" "$plain"
awk -v a="$demo" -v b="$plain" 'BEGIN { printf "  %-34s %10.2f\n", "ratio", a / b }'
