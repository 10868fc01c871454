#!/usr/bin/env bash
# Checks how make test judges its parts (tools/part.sh, tools/ctest-junit.py) on the project of
# tests/verdict, configured once, whose steps go wrong as FAULT says: a part passes only when
# every test ran and passed or was skipped for a reason it gave. A failed test, one whose program
# is missing, a failed fixture, a disabled test, a skip that says nothing (a crash with the skip
# status) and a build step or a ctest killed by SIGKILL, SIGTERM or SIGINT each fail the part
# with one line that names the fault, the failed tests' last lines shown once, and no test runs
# after a failed build. The verdict lists the skips, one line per reason (those of the
# configuration too), and says passed only when every part's result does: the Makefile's make
# test, on parts whose results are planted, under make -i, make -k and MAKEFLAGS=i too.
#   check_test_results.sh SOURCE_DIR
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
src=$1
project=$work/project
mkdir -p "$project/tools"
cp "$src"/tests/verdict/* "$project"
cp "$src/tools/part.sh" "$src/tools/ctest-junit.py" "$project/tools"
cd "$project" || die "no $project"
# part FAULT: the part "part" of preset x, as tools/part.sh runs it; sourced in a subshell rather
# than run, so that the programs ctest runs are 3 process levels below this test's ctest.
# shellcheck source=../tools/part.sh
part() { (export FAULT=$1 && set -- part x && . tools/part.sh) >"$work/out" 2>&1; }

# Every test ran or said why it skipped: the part passes; the verdict lists each reason once.
part "" || { cat "$work/out" build/part.log; die "the part failed with every test passing"; }
grep -Eqx "part: passed, 6 tests passed, 3 skipped \([0-9]+ s\)" "$work/out" ||
  fail "the passing part's line is not the expected one: $(cat "$work/out")"
tools/part.sh --verdict "$(date +%s)" part >"$work/verdict" ||
  fail "the verdict failed on a passing part: $(cat "$work/verdict")"
expected="make test: tests skipped, one line per reason:
  frob missing (Debian package frob): x: needs_tool
  no emulator runs it (left out when configured): x: left_out
  no terminal: x: needs_terminal
make test: passed (0 s): 1 parts"
[ "$(sed 's/([0-9]* s)/(0 s)/' "$work/verdict")" = "$expected" ] ||
  fail "the verdict is not the expected one:" "$(diff <(echo "$expected") "$work/verdict")"

# The tree is configured, and no fault changes its configuration: from here on part.sh's
# configure step does nothing, and its build step and its ctest note their pids for the kills
# below. Every other step is part.sh's own.
# shellcheck disable=SC2317  # called by the part.sh that part sources
{
  cmake() { [ "$1" = --preset ] || (echo "$BASHPID" >"$project/step.pid" && exec cmake "$@"); }
  ctest() {
    [ "$1" = --list-presets ] && { command ctest "$@"; return; }
    (echo "$BASHPID" >"$project/step.pid" && exec ctest "$@")
  }
}

# Every fault at once fails the part, each test named with what went wrong, the failed test's
# last lines shown once; the verdict then names the part.
part all && fail "FAULT=all: the part passed: $(cat "$work/out")"
for expected in "FAILED at test x" "FAILED: 7 of 10 tests: " "disabled (disabled)" \
  "late (failed)" "quiet_skip (skipped without saying why)" \
  "fuzzer (skipped without saying why)" "sets_up (failed)" \
  "uses_fixture (Fixture dependency failed)" "never_built (Unable to find executable)"; do
  grep -qF "$expected" "$work/out" || fail "FAULT=all: no line says '$expected'"
done
[ "$(grep -c "late went wrong: 3 != 4" "$work/out")" -eq 1 ] ||
  fail "a failed test's last line is not shown once: $(cat "$work/out")"
sed -n 2p "$work/out"
! tools/part.sh --verdict "$(date +%s)" part >"$work/verdict" &&
  grep -q "^make test: FAILED.*: part " "$work/verdict" ||
  fail "the verdict did not fail naming the failed part: $(cat "$work/verdict")"

# A build step or a ctest killed by a signal ends the part there, whatever the build tool makes
# of it, and no test runs after a killed build. The waiting build step or test notes its pid.
for entry in "kill build" "killtest test"; do
  read -r fault stage <<<"$entry"
  for signal in KILL TERM INT; do
    rm -f ready build/x/junit.xml
    READY=$project/ready part "$fault" &
    runner=$!
    for _ in $(seq 300); do
      [ -f ready ] && break
      sleep 0.1
    done
    read -r waiting <ready || die "the waiting $stage step never started"
    kill "-$signal" "$(cat step.pid)" "$waiting"
    if wait "$runner"; then
      fail "SIG$signal to the $stage: the part passed"
    elif ! grep -q "^part: FAILED at $stage x" "$work/out" ||
      { [ "$stage" = build ] && grep -q "^=== test" build/part.log; }; then
      fail "SIG$signal to the $stage: not failed there, or tests ran:" "$(cat "$work/out")"
    else
      echo "SIG$signal to the $stage: $(head -1 "$work/out")"
    fi
  done
done

# The Makefile's make test, on stand-ins: check-deps.sh notes when it starts and ends; part.sh
# notes each part and writes its result, FAILED for the part named by BAD; the verdict is the
# real one (tools/verdict.sh, a copy of part.sh). No part starts before the tools' step has
# ended, and a failed part turns the verdict red however make is told to go on.
mkdir -p "$work/make/tools"
cd "$work/make" || die "no $work/make"
cp "$src/Makefile" .
cp "$src/tools/part.sh" tools/verdict.sh
cat >tools/check-deps.sh <<'EOF'
#!/bin/sh
echo "start $*" >>"$ORDER"
sleep "${PAUSE:-0}"
echo "end $*" >>"$ORDER"
EOF
cat >tools/part.sh <<'EOF'
#!/bin/sh
[ "$1" = --verdict ] && exec tools/verdict.sh "$@"
echo "start $*" >>"$ORDER"
[ "$1" = --deps ] && shift 2
[ "$1" = --optional ] && shift
mkdir -p build
if [ "$1" = "${BAD-}" ]; then echo "$1: FAILED (0 s)" | tee "build/$1.result" && exit 1; fi
echo "$1: passed (0 s)" >"build/$1.result"
EOF
chmod +x tools/*
export ORDER=$work/order.log
if ! PAUSE=1 make --no-print-directory test >"$work/make.out" 2>&1; then
  fail "make test with stand-ins failed:" "$(cat "$work/make.out")"
elif [ "$(head -1 "$ORDER")" != "start --install test" ] ||
  [ "$(sed -n 2p "$ORDER")" != "end --install test" ] ||
  [ "$(grep -c "^start --deps" "$ORDER")" -lt 10 ]; then
  fail "make test started a part before the tools' step ended:" "$(cat "$ORDER")"
elif ! grep -q "^make test: passed" "$work/make.out"; then
  fail "make test with every part passed did not say so:" "$(cat "$work/make.out")"
else
  echo "make test: $(grep -c "^start --deps" "$ORDER") parts, each after the tools' step"
fi
for how in -i -k MAKEFLAGS=i; do
  case $how in
    -*) BAD=test-gcc make --no-print-directory "$how" test ;;
    *) BAD=test-gcc MAKEFLAGS=i make --no-print-directory test ;;
  esac >"$work/make.out" 2>&1
  status=$?
  if grep -q "^make test: passed" "$work/make.out"; then
    fail "make $how test said passed after a failed part"
  elif [ "$how" = -k ] && [ "$status" -eq 0 ]; then
    fail "make -k test exited 0 after a failed part"
  elif [ "$how" != -k ] && ! grep -q "^make test: FAILED.*: test-gcc " "$work/make.out"; then
    fail "make $how test: no verdict names the failed part:" "$(cat "$work/make.out")"
  else
    echo "make $how test: $(grep -m1 -e '^make test: ' -e '^make: \*' "$work/make.out")"
  fi
done
finish
