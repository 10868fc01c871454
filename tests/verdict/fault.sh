#!/bin/sh
# One step of the project beside: what it does depends on FAULT.
#   fault.sh STEP
case $1/${FAULT-} in
  build/kill | late/killtest) echo "$$" >"$READY.tmp" && mv "$READY.tmp" "$READY" && exec sleep 60 ;;
  needs_tool/*) echo "skipped: frob missing (Debian package frob)" ;;
  needs_terminal/*) echo "skipped: no terminal" && exit 77 ;;
  late/all) printf 'checking\nlate went wrong: 3 != 4\n' && exit 1 ;;
  quiet_skip/all) exit 77 ;;
  fuzzer/all) echo "==1== ERROR: libFuzzer: deadly signal" && exit 77 ;;
  sets_up/all) echo "cannot set up" && exit 1 ;;
esac
exit 0
