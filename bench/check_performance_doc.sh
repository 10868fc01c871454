#!/usr/bin/env bash
# Checks docs/performance.md against the make bench runs it shows:
# - every number with a decimal point anywhere on the page, and every number of the sections make
#   bench writes (between "<!-- make bench: NAME begin -->" and "<!-- make bench: NAME end -->"),
#   occurs in the text files the page links to under bench/;
# - each such section is exactly the summary that run wrote (bench/summary-NAME.md, whose links
#   are relative to itself, so the page's have bench/ before them);
# - every verdict of those sections follows the rule: against "≤ LIMIT", met when the third
#   quartile is at or below the limit, not met when the first quartile is above it, no verdict
#   between; against "in LOW-HIGH", met when the range is inside, not met when it is wholly
#   outside. So a range that straddles its limit is never met. The rule's check is first run on
#   cells made to break it, and must catch each of them.
# Fails, naming them, on any figure, section or verdict that is wrong, when a linked file or a
# summary is missing, or when the page links to none, has no section written by make bench or no
# verdict in them.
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
    $0 == e { on = 0 } on { print } $0 == b { on = 1 }' "$doc" |
    cmp -s - <(sed 's/](/](bench\//g' "$summary") ||
    fail "the section $name differs from $summary, which make bench wrote with it"
done < <(sed -n 's/^<!-- make bench: \([a-z0-9_-]*\) begin -->$/\1/p' "$doc")

# The verdicts of table cells "VERDICT: MEDIAN (Q1-Q3) ≤ LIMIT; ..." or "... in LOW-HIGH; ...":
# prints each cell that breaks the rule, then "verdicts N".
verdicts() {
  awk '{
    n = split($0, cells, "|")
    for (i = 1; i <= n; i++) {
      c = cells[i]
      sub(/^ +/, "", c)
      if (c !~ /^(met|not met|no verdict): /) continue
      ++count
      v = c; sub(/:.*/, "", v)
      x = c; sub(/^[^:]*: /, "", x); sub(/;.*/, "", x)
      band = x ~ / in /
      gsub(/[()-]|≤|in/, " ", x)
      split(x, f, " ")
      m = f[1] + 0; q1 = f[2] + 0; q3 = f[3] + 0; lo = f[4] + 0; hi = band ? f[5] + 0 : lo
      if (band) {
        want = q1 >= lo && q3 <= hi ? "met" : q3 < lo || q1 > hi ? "not met" : "no verdict"
      } else {
        want = q3 <= lo ? "met" : q1 > lo ? "not met" : "no verdict"
      }
      if (v != want || m < q1 || m > q3) print "  " c " (the rule gives " want ")"
    }
  }
  END { print "verdicts " count + 0 }'
}
# Cells that break the rule, each of which the check must name: a straddling range called met,
# a range wholly below its limit given no verdict, one wholly above called met, a band that
# holds only part of its range called met, and a median outside its range.
broken=$(verdicts <<'CELLS'
| met: 0.64 (0.61-0.66) ≤ 0.65; placements 0.62-0.64 |
| no verdict: 0.32 (0.31-0.37) ≤ 0.75; placements 0.31-0.32 |
| met: 0.90 (0.88-0.93) ≤ 0.85 |
| met: 1.01 (0.88-1.03) in 0.90-1.10; placements 0.95-1.01 |
| not met: 0.70 (0.71-0.75) ≤ 0.65 |
| met: 0.65 (0.61-0.65) ≤ 0.65 | not met: 0.80 (0.71-0.85) ≤ 0.70 | no verdict: 1.00 (0.97-1.02) ≤ 1.00 |
CELLS
)
[ "$(grep -c '^  ' <<<"$broken")" -eq 5 ] && grep -q '^verdicts 8$' <<<"$broken" ||
  fail "the check of the verdict rule does not name exactly the five broken cells it is given:
$broken"
checked=$(generated | verdicts)
bad=$(grep '^  ' <<<"$checked")
[ -z "$bad" ] || fail "these verdicts break the rule (met: third quartile at or below the limit;
not met: first quartile above it; no verdict between):
$bad"
count=$(sed -n 's/^verdicts //p' <<<"$checked")
[ "$count" -gt 0 ] || fail "$doc has no verdict in its sections written by make bench"
echo "performance page: every figure is in $(echo "$files" | wc -l) data files it names;" \
  "$count verdicts follow the rule"
