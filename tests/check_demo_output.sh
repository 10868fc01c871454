#!/usr/bin/env bash
# Runs the demonstration with a standard output it cannot write, or one whose reader stops early,
# and checks how the run ends.
#   check_demo_output.sh DEMO EXPECTED_TRANSCRIPT [EMULATOR...]
# EMULATOR, in a cross build, is the command the demonstration runs under. With LISTA_TEST_CRLF=1
# (Windows) the lines it writes end with CR LF, and are compared without the CR.
# A transcript that cannot be written (a full device, a closed standard output) must end the run
# with status 1 and exactly one line on standard error. A reader that stops after the first line
# must get that line; the run then ends normally or by SIGPIPE (or, where SIGPIPE is ignored, as a
# run that could not write), nothing else.
# The demonstration runs on its own, not under valgrind: valgrind's log file would take the
# descriptor of the closed standard output, and the demonstration would write into the log.
set -u
demo=$1 expected=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
message="erro: nao foi possivel escrever a saida"
sigpipe_status=$((128 + $(kill -l PIPE)))

# How each case runs the demonstration; its status goes to $work/status.
run_full() { "$@" "$demo" >/dev/full 2>"$work/err" </dev/null; echo $? >"$work/status"; }
run_closed() { "$@" "$demo" >&- 2>"$work/err" </dev/null; echo $? >"$work/status"; }
run_early_reader() {
  { "$@" "$demo" 2>"$work/err" </dev/null; echo $? >"$work/status"; } | head -1 >"$work/out"
}

# case | what it expects
cases="full|unwritable
closed|unwritable
early_reader|first line"

[ -w /dev/full ] || { echo "this machine has no /dev/full to write to"; exit 1; }
failures=0
while IFS='|' read -r name expects; do
  rm -f "$work/out"
  "run_$name" "$@"
  status=$(cat "$work/status")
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
    echo "$name: $problem"
    sed 's/^/  stderr: /' "$work/err" | head -5
    failures=$((failures + 1))
  else
    echo "$name: exit $status, $(wc -l <"$work/err") lines on standard error, as expected"
  fi
done <<<"$cases"
[ "$failures" -eq 0 ]
