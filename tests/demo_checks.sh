#!/usr/bin/env bash
# Sourced by the check scripts that run the demonstration: what they share.
#
# A valgrind that cannot read a program's debug information (valgrind 3.19 and clang 14's default
# DWARF 5, for one) gives up before the program runs and exits 1. That failure says nothing about
# the program, so the check scripts report it on its own instead of as a wrong transcript.

# Succeeds when the wrapper log LOG shows that valgrind could not read the debug information.
wrapper_cannot_read_debuginfo() {
  local signs='unhandled dwarf2|parse_CU_Header|[Uu]nsupported DWARF|debuginfo reader'
  [ -s "$1" ] && grep -qE "$signs|corrupted debuginfo" "$1"
}

# Ends the check with the message that names that failure, when LOG shows it.
stop_if_wrapper_cannot_read_debuginfo() {
  if wrapper_cannot_read_debuginfo "$1"; then
    echo "valgrind cannot read this program's debug information (DWARF version);" \
      "build with -gdwarf-4. Its log begins:"
    head -5 "$1"
    exit 1
  fi
}

# With LISTA_TEST_CRLF=1 (Windows) every line the program writes must end with CR LF; the file is
# then rewritten with plain LF line ends, to be compared line by line. Fails on a bare LF.
lines_crlf() {
  [ "${LISTA_TEST_CRLF:-0}" = 1 ] || return 0
  local lf crlf
  lf=$(tr -cd '\n' <"$1" | wc -c)
  crlf=$(grep -c $'\r$' "$1")
  sed -i 's/\r$//' "$1"
  [ "$lf" -eq "$crlf" ]
}
