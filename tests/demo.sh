#!/usr/bin/env bash
# Runs the demonstration, or a program like it, and checks how it ends:
#   transcript PROGRAM EXPECTED [WRAPPER...]: EXPECTED exactly, nothing on standard error, status
#     0, under WRAPPER (an emulator, valgrind); locale: the same under de_DE.UTF-8 (decimal comma);
#   refused: the 1st, 2nd... allocation refused (tests/alloc_fail_env.cpp) until none is, each
#     refusal status 1, no output and its step's one line on standard error;
#   output PROGRAM EXPECTED OUTPUT_FAULT: /dev/full at each buffering, a closed output, its close
#     failing, a hung-up terminal: status 1, one line on standard error; a reader that stops
#     early gets the first line, the run ending normally or by SIGPIPE.
# A Windows program (.exe) ends every line with CR LF.
set -u
mode=$1 program=$2 expected=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
run() {  # run WRAPPER...: the output in $work/out and $work/err, the status in $status
  "$@" "$program" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [[ $program == *.exe ]]; then
    [ "$(grep -c $'\r$' "$work/out")" -eq "$(wc -l <"$work/out")" ] || fail "a line without CR LF"
    sed -i 's/\r$//' "$work/out" "$work/err"
  fi
}
judge() {  # the last run printed the transcript alone and ended with status 0
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  cmp -s "$work/out" "$expected" || { fail "the transcript differs:"; diff "$expected" "$work/out" | head -40; }
  [ ! -s "$work/err" ] || { fail "standard error:"; head -20 "$work/err"; }
}
message="erro: nao foi possivel escrever a saida"
unwritable() {  # NAME: the last run ended with status 1 and the one line $message
  [ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "$message" ] ||
    fail "$1: status $status, standard error: $(head -3 "$work/err")"
}

case $mode in
  transcript) run "$@"; judge ;;
  locale)
    name=de_DE.UTF-8
    if [ -n "$(LC_ALL=$name locale decimal_point 2>&1 >/dev/null)" ]; then
      echo "skipped: the locale $name is not installed"
      exit 77
    fi
    [ "$(LC_ALL=$name locale decimal_point)" = , ] || fail "$name has no decimal comma"
    [ "$(env LC_ALL=$name printf '%.1f' 9,7)" = 9,7 ] || fail "printf does not format as $name"
    LC_ALL=$name LANG=$name run; judge
    ;;
  refused)
    steps=("erro: nao foi possivel criar a lista")
    for key in 2 4 1 3; do steps+=("erro: nao foi possivel inserir a matricula $key"); done
    failed=0
    for n in $(seq 1 100); do
      rm -f "$work/report"
      LISTA_TEST_REFUSE_ALLOC=$n LISTA_TEST_ALLOC_REPORT=$work/report run "$@"
      refused=$(tr -d '\r' <"$work/report" 2>/dev/null)
      if [ "$refused" != 1 ]; then
        [ "$refused" = 0 ] && judge || fail "allocation $n: no report (status $status)"
        break
      fi
      step=${steps[$failed]:-"(a step after the last)"}
      failed=$((failed + 1))
      [ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "$step" ] && [ ! -s "$work/out" ] ||
        fail "allocation $n refused: status $status, $(wc -c <"$work/out") bytes of output," \
          "standard error '$(head -3 "$work/err")', expected '$step'"
    done
    [ "$failed" -eq ${#steps[@]} ] || fail "$failed runs refused an allocation, expected ${#steps[@]}"
    ;;
  output)
    missing=()
    if [ -w /dev/full ]; then
      for buffering in "" -o0 -oL; do
        ${buffering:+stdbuf $buffering} "$program" >/dev/full 2>"$work/err" </dev/null
        status=$? && unwritable "/dev/full ${buffering:-buffered}"
      done
    else
      missing+=("no /dev/full")
    fi
    "$program" >&- 2>"$work/err" </dev/null
    status=$? && unwritable closed
    "$1" close-fails "$program" >"$work/out" 2>"$work/err" </dev/null
    status=$? && unwritable "close fails"
    "$1" hung-up-terminal "$program" 2>"$work/err" </dev/null
    status=$?
    if [ "$status" -eq 126 ] && grep -q "^output_fault: cannot set up" "$work/err"; then
      missing+=("no pseudo-terminal: $(cat "$work/err")")
    else
      unwritable "hung-up terminal"
    fi
    "$program" 2>"$work/err" </dev/null | head -1 >"$work/out"
    status=${PIPESTATUS[0]}
    [ "$(cat "$work/out")" = "$(head -1 "$expected")" ] || fail "the early reader got '$(cat "$work/out")'"
    case $status in
      0) [ ! -s "$work/err" ] || fail "early reader: status 0 with standard error" ;;
      1) unwritable "early reader" ;;
      $((128 + $(kill -l PIPE)))) ;;
      *) fail "early reader: status $status" ;;
    esac
    if [ "$failures" -eq 0 ] && [ ${#missing[@]} -gt 0 ]; then
      echo "skipped: ${missing[*]}; the other cases passed"
      exit 77
    fi
    ;;
  *) fail "unknown mode $mode" ;;
esac
[ "$failures" -eq 0 ]
