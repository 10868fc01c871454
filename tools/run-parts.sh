#!/usr/bin/env bash
# Runs the parts of a make goal one after another, stops at the first that fails, and ends with
# one line that says how the whole went: which parts passed and which were skipped, and why.
#   tools/run-parts.sh NAME MAKE PART...
# A part that cannot run on this machine (a tool it needs is missing) adds a line "what: reason"
# to the file named by $LISTA_SKIPPED and succeeds; tools/check-deps.sh --optional does that.
set -u
name=$1 make=$2
shift 2
LISTA_SKIPPED=$(mktemp)
export LISTA_SKIPPED
trap 'rm -f "$LISTA_SKIPPED"' EXIT
start=$SECONDS
passed=()
for part in "$@"; do
  echo "== $name: $part"
  before=$(wc -l <"$LISTA_SKIPPED")
  if ! "$make" --no-print-directory "$part"; then
    echo "$name: FAILED in part '$part' ($((SECONDS - start)) s); passed before it: ${passed[*]:-none}"
    exit 1
  fi
  [ "$(wc -l <"$LISTA_SKIPPED")" -gt "$before" ] || passed+=("$part")
done
skipped=$(sed 's/$/;/' "$LISTA_SKIPPED" | tr '\n' ' ')
echo "$name: passed ($((SECONDS - start)) s): ${passed[*]:-none}${skipped:+; skipped: ${skipped%; }}"
