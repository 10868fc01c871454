#!/bin/sh
# One step of the project beside: what it does depends on FAULT.
#   fault.sh STEP
case $1/${FAULT-} in
  build/kill) echo "$$" >"$READY.tmp" && mv "$READY.tmp" "$READY" && exec sleep 60 ;;
  tool/*) echo "skipped: frob missing (Debian package frob)" ;;
  terminal/noreason) exit 77 ;;
  terminal/*) echo "skipped: no terminal" && exit 77 ;;
  late/fail) printf 'checking\nlate went wrong: 3 != 4\n' && exit 1 ;;
  late/crash77) echo "==1== ERROR: deadly signal" && exit 77 ;;
  setup/fixture) echo "cannot set up" && exit 1 ;;
esac
exit 0
