#!/usr/bin/env bash
# Checks make test's verdict (tools/run-parts.sh) with a stand-in for make whose parts pass, skip
# themselves, run a ctest that skips tests, or fail: the verdict names the parts that passed and
# those skipped with their reason, lists each test a part's ctest skipped with the reason from
# that test's output, and a failing part stops the run with a line naming it. Without parts it
# runs those of tools/test-parts.txt, in order.
#   check_run_parts.sh SOURCE_DIR
. "$(dirname "$0")/testlib.sh"
src=$1
run_parts=$src/tools/run-parts.sh

# A build folder as ctest leaves it: LastTest.log with the output of two skipped tests.
mkdir -p "$work/build/demo/Testing/Temporary"
cat >"$work/build/demo/Testing/Temporary/LastTest.log" <<'LOG'
1/3 Test: has_tool
Output:
----------------------------------------------------------
fine
<end of output>
2/3 Test: needs_tool
Output:
----------------------------------------------------------
skipped: frob missing (Debian package frobnicate)
<end of output>
3/3 Test: Suite.Skips
Output:
----------------------------------------------------------
Running main() from gtest_main.cc
/src/t.cpp:12: Skipped
built without the self-check

[  SKIPPED ] Suite.Skips (0 ms)
<end of output>
LOG
cat >"$work/make" <<STAND_IN
#!/usr/bin/env bash
part=\$2
echo "\$part" >>"$work/called"
case \$part in
  pass) echo "part pass ran" ;;
  skip) echo "skip: frob missing" >>"\$LISTA_SKIPPED" ;;
  tests)
    echo "Test project $work/build/demo"
    echo "The following tests did not run:"
    printf '\t  2 - needs_tool (Skipped)\n\t  3 - Suite.Skips (Skipped)\n'
    echo "Errors while running CTest? no" ;;
  *) [ "\${ALL_PASS:-0}" = 1 ] && exit 0
    echo "part \$part failed"; exit 2 ;;
esac
STAND_IN
chmod +x "$work/make"

"$run_parts" "make check" "$work/make" pass skip tests >"$work/out" 2>&1 ||
  { cat "$work/out"; die "run-parts failed with no failing part"; }
verdict=$(tail -1 "$work/out")
expected="make check: passed (* s): pass tests; skipped: skip: frob missing;"
expected="$expected 2 tests skipped inside them (listed above)"
# shellcheck disable=SC2053  # the expected line is a pattern: the time varies
[[ $verdict == $expected ]] || fail "verdict: '$verdict', expected '$expected'"
grep -qx "  tests, demo: needs_tool (frob missing (Debian package frobnicate))" "$work/out" ||
  fail "the skipped test needs_tool is not listed with its reason"
grep -qx "  tests, demo: Suite.Skips (built without the self-check)" "$work/out" ||
  fail "the GoogleTest skip is not listed with its message"
grep -q "part pass ran" "$work/out" || fail "a part's own output is not shown"

rm -f "$work/called"
if "$run_parts" "make check" "$work/make" pass broken tests >"$work/out" 2>&1; then
  fail "run-parts succeeded with a failing part"
fi
verdict=$(tail -1 "$work/out")
[[ $verdict == "make check: FAILED in part 'broken' ("*" s); passed before it: pass" ]] ||
  fail "failure verdict: '$verdict'"
[ "$(cat "$work/called")" = "$(printf 'pass\nbroken')" ] || fail "parts run after the failure"

# Without parts: those of tools/test-parts.txt, in order.
rm -f "$work/called"
ALL_PASS=1 "$run_parts" "make check" "$work/make" >"$work/out" 2>&1 ||
  { cat "$work/out"; fail "run-parts failed on the parts of make test that all pass"; }
listed=$(grep -v '^#' "$src/tools/test-parts.txt" | awk 'NF { print $1 }')
[ -n "$listed" ] || fail "tools/test-parts.txt lists no parts"
[ "$(cat "$work/called")" = "$listed" ] ||
  fail "without parts it ran: $(tr '\n' ' ' <"$work/called");" \
    "the list has: $(tr '\n' ' ' <<<"$listed")"
finish
