#!/usr/bin/env bash
# Runs the demonstration with a standard output it cannot write, one whose reader stops early, or
# one whose close fails, and checks how the run ends.
#   check_demo_output.sh DEMO EXPECTED_TRANSCRIPT OUTPUT_FAULT|- [EMULATOR...]
# OUTPUT_FAULT is the tests' output_fault program (a close of standard output that fails with
# EIO, a terminal that hung up), or "-" where it cannot run. EMULATOR, in a cross build, is the command the demonstration runs under.
# With LISTA_TEST_CRLF=1 (Windows) the lines it writes end with CR LF, and are compared without
# the CR.
# A transcript that cannot be written must end the run with status 1 and exactly one line on
# standard error: on a full device (the error seen when the buffered transcript is flushed, or,
# with standard output unbuffered, line-buffered or a terminal that hung up, already at the
# writes, seen through the stream's error indicator), on a closed standard output, and when
# closing standard output fails.
# A reader that stops after the first line must get that line; the run then ends normally or by
# SIGPIPE (or, where SIGPIPE is ignored, as a run that could not write), nothing else.
# The demonstration runs on its own, not under valgrind: valgrind's log file would take the
# descriptor of the closed standard output, and the demonstration would write into the log.
# A case that needs what the machine lacks (/dev/full, a pseudo-terminal: a build chroot may have
# neither) is left out, and the test, when every other case passed, reports itself skipped with
# what was missing.
# The run_ functions are called through their names in the table below.
# shellcheck source-path=SCRIPTDIR disable=SC2317
. "$(dirname "$0")/testlib.sh"
demo=$1 expected=$2 output_fault=$3
shift 3
message="erro: nao foi possivel escrever a saida"
sigpipe_status=$((128 + $(kill -l PIPE)))

# How each case runs the demonstration; its status goes to $work/status.
run_full() { "$@" "$demo" >/dev/full 2>"$work/err" </dev/null; echo $? >"$work/status"; }
run_closed() { "$@" "$demo" >&- 2>"$work/err" </dev/null; echo $? >"$work/status"; }
# The program alone on the left of the pipe, so that no subshell stands between this script and
# it; its status from PIPESTATUS.
run_early_reader() {
  "$@" "$demo" 2>"$work/err" </dev/null | head -1 >"$work/out"
  echo "${PIPESTATUS[0]}" >"$work/status"
}
# stdbuf sets the buffering of the program's standard output before main runs: every write then
# fails on its own, and the final flush has nothing left to fail on.
run_unbuffered_full() { run_full stdbuf -o0 "$@"; }
run_line_buffered_full() { run_full stdbuf -oL "$@"; }
# The writes and the flush succeed; only the close at the end fails.
run_close_fails() {
  "$output_fault" close-fails "$@" "$demo" >"$work/out" 2>"$work/err" </dev/null
  echo $? >"$work/status"
}
# A terminal makes standard output line-buffered: each line fails as it is written.
run_hung_up_terminal() {
  "$output_fault" hung-up-terminal "$@" "$demo" 2>"$work/err" </dev/null
  echo $? >"$work/status"
}

# case | what it expects
cases="full|unwritable
closed|unwritable
early_reader|first line"
# stdbuf reaches a program of this machine only, not one under an emulator; the output_fault
# program is built where its interfaces exist.
if [ $# -eq 0 ]; then
  cases+=$'\nunbuffered_full|unwritable\nline_buffered_full|unwritable'
else
  echo "left out under the emulator: unbuffered_full, line_buffered_full (stdbuf)"
fi
if [ "$output_fault" != - ]; then
  cases+=$'\nclose_fails|unwritable\nhung_up_terminal|unwritable'
else
  echo "left out: close_fails, hung_up_terminal (no output_fault program on this platform)"
fi

missing=()
if [ ! -w /dev/full ]; then
  missing+=("no /dev/full to write to (full, unbuffered_full, line_buffered_full)")
  cases=$(grep -v '_*full|' <<<"$cases")
fi
while IFS='|' read -r name expects; do
  rm -f "$work/out"
  "run_$name" "$@"
  status=$(cat "$work/status")
  # output_fault could not open a pseudo-terminal.
  if [ "$name" = hung_up_terminal ] && [ "$status" -eq 126 ] &&
    grep -q "^output_fault: cannot set up hung-up-terminal" "$work/err"; then
    missing+=("no pseudo-terminal can be opened (hung_up_terminal: $(cat "$work/err"))")
    continue
  fi
  [ "${LISTA_TEST_CRLF:-0}" = 1 ] && sed -i 's/\r$//' "$work/err" "$work/out" 2>/dev/null
  err_lines=$(wc -l <"$work/err")
  problem=""
  if [ "$expects" = unwritable ]; then
    [ "$status" -eq 1 ] || problem="exit status $status, expected 1"
    [ "$err_lines" -eq 1 ] && [ "$(cat "$work/err")" = "$message" ] ||
      problem="${problem:+$problem; }standard error is not the one line '$message'"
  else
    [ "$(cat "$work/out")" = "$(head -1 "$expected")" ] ||
      problem="the reader got '$(cat "$work/out")', not the transcript's first line"
    # Where SIGPIPE is ignored, the write fails instead, and the run reports it as above.
    if [ "$status" -eq 0 ]; then
      [ "$err_lines" -eq 0 ] || problem="${problem:+$problem; }exit 0 with text on standard error"
    elif [ "$status" -eq 1 ]; then
      [ "$err_lines" -eq 1 ] && [ "$(cat "$work/err")" = "$message" ] ||
        problem="${problem:+$problem; }exit 1 without the one line '$message'"
    elif [ "$status" -ne "$sigpipe_status" ]; then
      problem="${problem:+$problem; }exit status $status, expected 0, 1 or SIGPIPE"
    fi
  fi
  if [ -n "$problem" ]; then
    fail "$name: $problem"
    sed 's/^/  stderr: /' "$work/err" | head -5
  else
    echo "$name: exit $status, $err_lines lines on standard error, as expected"
  fi
done <<<"$cases"
if [ "$failures" -eq 0 ] && [ ${#missing[@]} -gt 0 ]; then
  skip "$(printf '%s; ' "${missing[@]}" | sed 's/; $//'), the other cases passed"
fi
finish
