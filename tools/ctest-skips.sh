#!/usr/bin/env bash
# Reads the output of one or more ctest runs on standard input and prints one line per test they
# skipped, "BUILD: TEST (REASON)", BUILD being the build folder's name. The reason is read from
# the test's own output in the build's Testing/Temporary/LastTest.log: its line "skipped: REASON"
# (lista_add_test's skips, tests/testlib.sh's skip), else GoogleTest's message after "Skipped",
# else its last line of output.
#   ctest ... | tools/ctest-skips.sh
set -u -o pipefail
dir="" in_list=0
while IFS= read -r line; do
  case $line in
    "Test project "*) dir=${line#Test project }; in_list=0; continue ;;
    "The following tests did not run:"*) in_list=1; continue ;;
  esac
  [ "$in_list" -eq 1 ] || continue
  # "	  7 - name (Skipped)"; anything else ends the list.
  if [[ $line =~ ^[[:space:]]+[0-9]+\ -\ (.+)\ \(Skipped\)$ ]]; then
    name=${BASH_REMATCH[1]}
  else
    in_list=0
    continue
  fi
  reason=$(awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / {
      sub(/^[0-9]+\/[0-9]+ Test: /, "")
      mine = ($0 == name)
      if (mine) n = 0
    }
    !mine { next }
    $0 == "Output:" { out = 1; getline; next }
    $0 == "<end of output>" { out = 0 }
    out { lines[++n] = $0 }
    END {
      for (i = 1; i <= n; i++)
        if (lines[i] ~ /^skipped: /) { sub(/^skipped: /, "", lines[i]); print lines[i]; exit }
      for (i = 1; i < n; i++)
        if (lines[i] ~ /: Skipped$/ && lines[i + 1] != "") { print lines[i + 1]; exit }
      for (i = n; i >= 1; i--) if (lines[i] != "") { print lines[i]; exit }
    }' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null)
  echo "${dir##*/}: $name (${reason:-no reason given})"
done
