#!/usr/bin/env bash
# Runs the commands a document prints, as printed: every line of its ```sh blocks (a line ending
# in \ joined with the next), in order, in a fresh copy of the source tree with HOME in a scratch
# folder. Each must succeed. A command that picks tests (ctest -R or -L, --gtest_filter) is run
# again picking none, which must fail. `make test` is left out: it is the run this belongs to.
#   check_doc_commands.sh SOURCE_DIR DOCUMENT
set -u
src=$1 document=$2 ok=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree" "$work/home"
tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$work/tree" || exit 1
run() {
  (cd "$work/tree" && HOME=$work/home bash -e -o pipefail -c "$1") >"$work/out" 2>&1 && return
  tail -30 "$work/out"
  return 1
}
count=0
while IFS= read -r command; do
  case $command in "" | "make test"*) continue ;; esac
  count=$((count + 1))
  run "$command" || { echo "FAIL: $document: $command"; ok=0; continue; }
  echo "ran: $command"
  last=${command##*&& } last=${last%% #*}
  case $last in
    *ctest*" -R "* | *ctest*" -L "*) none="$last -E ." ;;
    *--gtest_filter=*) none=$(sed -E "s/--gtest_filter=('[^']*'|[^ ]*)/--gtest_filter=None.none/" <<<"$last") ;;
    *) continue ;;
  esac
  if run "$none" >/dev/null; then echo "FAIL: selecting no test passes: $none"; ok=0; fi
done < <(awk '/^```sh$/ { on = 1; next } /^```/ { on = 0 } on' "$src/$document" |
  sed -e ':a' -e '/\\$/ { N; s/\\\n[[:space:]]*/ /; ba }')
[ "$count" -gt 0 ] || { echo "FAIL: $document shows no command"; ok=0; }
[ "$ok" -eq 1 ]
