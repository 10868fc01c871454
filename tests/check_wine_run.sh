#!/usr/bin/env bash
# Checks how cmake/toolchains/wine-run.sh runs a test program under wine, with stand-ins for
# wine and wineserver that run a shell script as the program: a program that failed while wine
# reported its own failure (it lost the wineserver, could not start it or a death test's child,
# or glibc's loader failed as it ended), and no failure of the program's own, is run once more,
# once, saying so; a program that failed on its own is never run again (silently as abort()
# does under wine, after GoogleTest's heading, a crash, a failure with wine's message after it,
# a timeout); its output and errors reach the caller apart; a program past its timeout is
# stopped, one that ignores TERM too, with a line that says so. wine runs without address
# randomisation and with its error messages on. Each run finds a server up, its first program
# one with its output on /dev/null. And tools/ctest-junit.py names the tests wine-run.sh ran
# once more.
#   check_wine_run.sh SOURCE_DIR
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1
run=$src/cmake/toolchains/wine-run.sh
bin=$work/bin prefix=$work/prefix
mkdir -p "$bin"
# wine PROGRAM ARGS runs PROGRAM itself; wineboot and cmd are wine's own, logged. wineserver
# -pN starts a server (status 2 while one runs, as the real one refuses a second). setarch -R
# marks the run as without address randomisation, for wine to log.
cat >"$bin/setarch" <<'SH'
#!/bin/sh
[ "$1" = -R ] || exit 64
shift
NO_RANDOM=yes exec "$@"
SH
cat >"$bin/wine" <<'SH'
#!/bin/sh
[ "$NO_RANDOM|$WINEDEBUG" = "yes|-all,err+all" ] ||
  { echo "wine run with '${NO_RANDOM:-randomisation}|$WINEDEBUG'" >>"$WINEPREFIX/../wine.log"; }
case $1 in
  wineboot | cmd) echo "wine $*" >>"$WINEPREFIX/../wine.log"; exit 0 ;;
esac
exec "$@"
SH
cat >"$bin/wineserver" <<'SH'
#!/bin/sh
case $1 in
  -p*) [ ! -e "$WINEPREFIX/../server" ] || exit 2
    : >"$WINEPREFIX/../server"; echo "wineserver $1" >>"$WINEPREFIX/../wine.log" ;;
esac
SH
# The program: FAULT says how it ends; each run adds a line to $work/runs.
cat >"$work/t.sh" <<'SH'
#!/bin/sh
echo x >>"$RUNS"
n=$(wc -l <"$RUNS")
case $FAULT in
  pass) echo "out"; echo "err" >&2; exit 0 ;;
  assert) echo "t.cpp:7: Failure: expected 1, got 2"; exit 1 ;;
  abort) exit 3 ;;
  abort_after_heading) printf '%s\n' "[==========] Running 1 test from 1 test suite." \
    "[ RUN      ] A.b"; exit 3 ;;
  crash) echo "wine: Unhandled page fault on read access to 0000000000000000" >&2; exit 1 ;;
  wine_lost_once) [ "$n" -gt 1 ] && exit 0
    echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
  wine_load_once) [ "$n" -gt 1 ] && exit 0
    echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1 ;;
  wine_lost) echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
  # The page wine maps at start taken (a death test's child alike): gtest's parent aborts.
  shared_page_once) [ "$n" -gt 1 ] && exit 0
    echo "[ RUN      ] Cases/Invariantes.X"
    echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2
    exit 3 ;;
  ld_so_once) [ "$n" -gt 1 ] && exit 0
    echo "[  PASSED  ] 1 test."
    echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion failed!" >&2
    exit 127 ;;
  assert_then_wine) echo "t.cpp:7: Failure"
    echo "wine client error:0: write: Bad file descriptor" >&2; exit 1 ;;
  timeout) sleep 30 ;;
  write) echo "out" || exit 9 ;;
  deaf) trap '' TERM; sleep 30 ;;
esac
SH
chmod +x "$bin/setarch" "$bin/wine" "$bin/wineserver" "$work/t.sh"

# A program that ignores TERM takes the 10 s to KILL: it runs beside the others.
RUNS=$work/runs-deaf FAULT=deaf LISTA_WINE_TIMEOUT=1 PATH=$bin:$PATH \
  "$run" "$prefix" "" "$work/t.sh" >"$work/deaf.out" 2>&1 &
deaf=$!

# FAULT | the status wine-run.sh must end with | how many runs | whether it says it reran
cases=(
  "pass|0|1|no" "assert|1|1|no" "abort|3|1|no" "abort_after_heading|3|1|no" "crash|1|1|no"
  "assert_then_wine|1|1|no" "timeout|124|1|no"
  "wine_lost_once|0|2|yes" "wine_load_once|0|2|yes" "wine_lost|1|2|yes"
  "shared_page_once|0|2|yes" "ld_so_once|0|2|yes"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r fault status runs rerun <<<"$entry"
  rm -f "$work/runs-$fault"
  RUNS=$work/runs-$fault FAULT=$fault LISTA_WINE_TIMEOUT=1 PATH=$bin:$PATH \
    "$run" "$prefix" "" "$work/t.sh" >"$work/out" 2>"$work/err-$fault"
  got=$? n=$(wc -l <"$work/runs-$fault")
  said=no
  grep -q "^wine-run: wine failed on its own (status [0-9]*); running t.sh once more$" \
    "$work/err-$fault" && said=yes
  [ "$got|$n|$said" = "$status|$runs|$rerun" ] ||
    fail "$fault: status $got, $n runs, said it reran: $said (want $status, $runs, $rerun)" \
      "$(cat "$work/out" "$work/err-$fault")"
done
grep -q "^wine-run: timeout: t.sh still ran after 1 s (LISTA_WINE_TIMEOUT) and was stopped$" \
  "$work/err-timeout" || fail "the timeout's line is missing: $(cat "$work/err-timeout")"

# Output and errors reach the caller apart.
RUNS=$work/runs-pass FAULT=pass PATH=$bin:$PATH "$run" "$prefix" "" "$work/t.sh" \
  >"$work/out" 2>"$work/err"
[ "$(cat "$work/out")|$(cat "$work/err")" = "out|err" ] ||
  fail "output and errors mixed: '$(cat "$work/out")' and '$(cat "$work/err")'"

# A program whose output is /dev/full or closed has it so itself, as a test may check.
write() { RUNS=$work/runs-write FAULT=write PATH=$bin:$PATH "$run" "$prefix" "" "$work/t.sh"; }
write >/dev/full 2>"$work/err"
got=$?
[ "$got" -eq 9 ] || fail "output to /dev/full: the program ended with $got, not 9"
write 1>&- 2>"$work/err"
got=$?
[ "$got" -eq 9 ] || fail "output closed: the program ended with $got, not 9"

# The prefix was made once; the server started once, its first program cmd /c exit.
expected=$(printf '%s\n' "wine wineboot --init" "wineserver -p30" "wine cmd /c exit")
[ "$(cat "$work/wine.log")" = "$expected" ] ||
  fail "wine's own steps: $(cat "$work/wine.log") (want: $expected)"

wait "$deaf"
got=$?
[ "$got" -eq 137 ] && grep -q "^wine-run: timeout: t.sh still ran after 1 s" "$work/deaf.out" ||
  fail "a program that ignores TERM: status $got, $(cat "$work/deaf.out")"

# ctest-junit.py names a test wine-run.sh ran once more, and judges it by its second run.
cat >"$work/junit.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="x" tests="2" failures="0" disabled="0" skipped="0" hostname="" time="1">
	<testcase name="A.b" classname="A.b" time="1" status="run"><system-out>wine client error:0: recvmsg
wine-run: wine failed on its own (status 1); running t.exe once more
[  PASSED  ] 1 test.</system-out></testcase>
	<testcase name="A.c" classname="A.c" time="1" status="run"><system-out>fine</system-out></testcase>
</testsuite>
XML
verdict=$("$src/tools/ctest-junit.py" "$work/junit.xml") ||
  fail "ctest-junit.py failed a run whose rerun passed: $verdict"
[ "$verdict" = "$(printf '2 passed, 0 skipped\nrerun\tA.b')" ] ||
  fail "ctest-junit.py does not name the rerun alone: $verdict"
finish
