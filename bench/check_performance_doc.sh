#!/usr/bin/env bash
# Checks that every figure of docs/performance.md comes from the run it names: every number with
# a decimal point anywhere on the page, and every number of the sections make bench writes
# (between "<!-- make bench: NAME begin -->" and "<!-- make bench: NAME end -->"), must occur in
# the text files the page links to under bench/, and each such section must be exactly the
# summary that run wrote (bench/summary-NAME.md). Fails, naming them, when a figure is in none of
# those files, when a section differs from its summary, when a linked file or a summary is
# missing, or when the page links to none or has no section written by make bench.
#   bench/check_performance_doc.sh DOCUMENT
set -u
doc=$1
dir=$(dirname "$doc")
fail() {
  echo "performance page: $*" >&2
  exit 1
}
[ -r "$doc" ] || fail "cannot read $doc"
files=$(grep -o '](bench/[A-Za-z0-9_.-]*\.txt)' "$doc" | sed 's/^](//; s/)$//' | sort -u)
[ -n "$files" ] || fail "$doc links to no data file under bench/"
paths=()
for f in $files; do
  [ -r "$dir/$f" ] || fail "$doc links to $f, which is missing"
  paths+=("$dir/$f")
done
grep -q '^<!-- make bench: [a-z0-9_-]* begin -->$' "$doc" ||
  fail "$doc has no section written by make bench"

decimal='[0-9]+\.[0-9]+'
number='[0-9]+(\.[0-9]+)?'
known=$(mktemp)
trap 'rm -f "$known"' EXIT
cat "${paths[@]}" | grep -o -E "$number" | sort -u >"$known"

generated() {
  awk '/^<!-- make bench: [a-z0-9_-]* begin -->$/ { on = 1; next }
       /^<!-- make bench: [a-z0-9_-]* end -->$/ { on = 0 }
       on' "$doc"
}
# The figures: the page's decimals, and every number of its generated sections outside the
# links, whose file names are checked above.
missing=$({
  grep -o -E "$decimal" "$doc"
  generated | sed 's/([^)]*\.txt)//g' | grep -o -E "$number"
} | sort -u | grep -v -x -F -f "$known")
if [ -n "$missing" ]; then
  fail "these figures are in none of $(echo "$files" | paste -sd' '): $(echo "$missing" |
    paste -sd' ')"
fi
# Each generated section, as the run wrote it.
while read -r name; do
  summary=$dir/bench/summary-$name.md
  [ -r "$summary" ] || fail "no $summary for the section $name"
  awk -v b="<!-- make bench: $name begin -->" -v e="<!-- make bench: $name end -->" '
    $0 == e { on = 0 } on { print } $0 == b { on = 1 }' "$doc" | cmp -s - "$summary" ||
    fail "the section $name differs from $summary, which make bench wrote with it"
done < <(sed -n 's/^<!-- make bench: \([a-z0-9_-]*\) begin -->$/\1/p' "$doc")
echo "performance page: every figure is in $(echo "$files" | wc -l) data files it names"
