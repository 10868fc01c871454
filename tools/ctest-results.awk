# Reads a JUnit file that ctest wrote and prints one line per test, "KIND<TAB>NAME<TAB>DETAIL":
#   pass     the test ran and passed;
#   skip     ctest reports it skipped (its SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION); DETAIL
#            the reason, the test's "skipped: " line, else ctest's;
#   fail     anything else: it failed, or ctest did not run it for another reason (a missing
#            executable, missing required files, a failed fixture), or disabled it, or gave a
#            status of its own; DETAIL "wine" when its output carries wine's own failure and no
#            failure the test reported itself, else ctest's status.
#   awk -f tools/ctest-results.awk JUNIT
# Only a run is a pass: this is the check of one ctest run, which a checker shared with make
# test's parts can replace.
function unescape(s) {
  gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
  gsub(/&apos;/, "'", s); gsub(/&amp;/, "\\&", s)
  return s
}
function attribute(line, key) {
  if (!match(line, " " key "=\"[^\"]*\"")) return ""
  return unescape(substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
}
function flush() {
  if (name == "") return
  if (status == "run" && !failed) print "pass\t" name "\t"
  else if (status == "notrun" && ctest_skip ~ /^SKIP_(RETURN_CODE=|REGULAR_EXPRESSION)/)
    print "skip\t" name "\t" (reason != "" ? reason : ctest_skip)
  else print "fail\t" name "\t" (wine && !own ? "wine" : status " " ctest_skip)
  name = ""
}
/^\t<testcase / {
  flush()
  name = attribute($0, "name"); status = attribute($0, "status")
  failed = 0; ctest_skip = ""; reason = ""; wine = 0; own = 0
}
/^\t\t<failure/ { failed = 1 }
/^\t\t<skipped/ { ctest_skip = attribute($0, "message") }
/<system-out>/ { output = 1; sub(/.*<system-out>/, "") }
output {
  end = sub(/<\/system-out>.*/, "")
  line = unescape($0)
  if (reason == "" && line ~ /^skipped: /) reason = substr(line, 10)
  # wine itself failed: its program lost the wineserver ("wine client error:"), or the
  # loader could not start the program; unless the test reported a failure of its own
  # (a GoogleTest failure, or "FAIL:" from a check script).
  if (line ~ /^wine client error:/ || line ~ /^wine: (could not|cannot|failed to) /)
    wine = 1
  if (line ~ /: Failure$|^\[  FAILED  \] |^FAIL: /) own = 1
  if (end) output = 0
}
END { flush() }
