#!/usr/bin/env bash
# Runs the commands the documents print, as printed: every line of every ```sh block of each
# DOCUMENT (a line ending in \ joined with the next), in order, in a fresh copy of the source tree
# with HOME in a scratch folder, so that an install into "$HOME/.local" stays there. Each must
# succeed. A command that picks tests out (ctest -R or -L, --gtest_filter) is then run once more
# with a selection that holds no test, which must fail. `make test` is left out: it is the run
# this test belongs to. With --keep DIR the copy (DIR/lista) and HOME (DIR/home) are made in DIR,
# emptied first, and left there: tests/check_package.sh uses the README's install.
#   check_doc_commands.sh [--keep DIR] SOURCE_DIR DOCUMENT...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
place=$work
if [ "$1" = --keep ]; then
  place=$2
  shift 2
  rm -rf "$place"
fi
src=$1
shift
tree=$place/lista
mkdir -p "$tree" "$place/home"
tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$tree" ||
  die "cannot copy $src"

# commands DOCUMENT: its ```sh lines, one command a line.
commands() {
  awk '/^```sh$/ { on = 1; next } /^```/ { on = 0 } on' "$1" |
    sed -e ':a' -e '/\\$/ { N; s/\\\n[[:space:]]*/ /; ba }'
}
# emptied COMMAND: the last command of the line (after its last &&, without a comment) with a
# test selection that matches no test, or nothing when it selects none.
emptied() {
  local last=${1##*&& }
  last=${last%% #*}
  case $last in
    *ctest*" -R "* | *ctest*" -L "*) echo "$last -E ." ;;
    *--gtest_filter=*)
      sed -E "s/--gtest_filter=('[^']*'|[^ ]*)/--gtest_filter=NoSuchSuite.none/" <<<"$last" ;;
  esac
}
run() {  # run WHAT COMMAND: the command's status, its output in $work/out
  (cd "$tree" && HOME=$place/home bash -e -o pipefail -c "$2") >"$work/out" 2>&1
}

count=0
for document in "$@"; do
  while IFS= read -r command; do
    case $command in "" | "make test"*) continue ;; esac
    count=$((count + 1))
    if run "$document" "$command"; then
      echo "$document: ran: $command"
    else
      tail -30 "$work/out"
      fail "$document: failed: $command"
      continue
    fi
    none=$(emptied "$command")
    [ -n "$none" ] || continue
    if run "$document" "$none"; then
      tail -10 "$work/out"
      fail "$document: selecting no test passes: $none"
    else
      echo "$document: selecting no test fails: $none"
    fi
  done < <(commands "$src/$document")
done
[ "$count" -gt 0 ] || fail "the documents show no command"
finish
