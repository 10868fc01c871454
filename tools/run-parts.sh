#!/usr/bin/env bash
# Runs the parts of a make goal one after another, stops at the first that fails, and ends with
# one line that says how the whole went: which parts passed and which were skipped, and why, and
# how many tests the parts' ctest runs skipped, each listed above that line with its reason.
#   tools/run-parts.sh NAME MAKE [PART...]
# Without PARTs, the parts are those of make test, in tools/test-parts.txt.
# A part that cannot run on this machine (a tool it needs is missing) adds a line "what: reason"
# to the file named by $LISTA_SKIPPED and succeeds; tools/check-deps.sh --optional does that.
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=$1 make=$2
shift 2
if [ $# -eq 0 ]; then
  mapfile -t parts < <(sed -n 's/^\([a-z][^ ]*\) .*/\1/p' "$here/test-parts.txt")
  set -- "${parts[@]}"
fi
LISTA_SKIPPED=$(mktemp)
tests_skipped=$(mktemp) output=$(mktemp)
export LISTA_SKIPPED
trap 'rm -f "$LISTA_SKIPPED" "$tests_skipped" "$output"' EXIT
start=$SECONDS
passed=()
for part in "$@"; do
  echo "== $name: $part"
  before=$(wc -l <"$LISTA_SKIPPED")
  if ! "$make" --no-print-directory "$part" 2>&1 | tee "$output"; then
    echo "$name: FAILED in part '$part' ($((SECONDS - start)) s);" \
      "passed before it: ${passed[*]:-none}"
    exit 1
  fi
  [ "$(wc -l <"$LISTA_SKIPPED")" -gt "$before" ] || passed+=("$part")
  "$here/ctest-skips.sh" <"$output" | sed "s/^/  $part, /" >>"$tests_skipped"
done
count=$(wc -l <"$tests_skipped")
if [ "$count" -gt 0 ]; then
  echo "$name: tests skipped inside the parts (part, build: test (reason)):"
  cat "$tests_skipped"
fi
skipped=$(sed 's/$/;/' "$LISTA_SKIPPED" | tr '\n' ' ')
tests=""
[ "$count" -eq 0 ] || tests="; $count tests skipped inside them (listed above)"
skipped=${skipped:+; skipped: ${skipped%; }}
echo "$name: passed ($((SECONDS - start)) s): ${passed[*]:-none}$skipped$tests"
