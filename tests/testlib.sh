#!/usr/bin/env bash
# shellcheck shell=bash
# Sourced by the test scripts of this folder: the preamble and the failure reports they share.
#   . "$(dirname "$0")/testlib.sh"
# After it, $work is a new temporary folder removed when the script exits, and:
#   fail MESSAGE...   reports a failure and goes on; the script ends failed at `finish`
#   die MESSAGE...    reports a failure and ends the script at once, status 1
#   skip REASON...    ends the script as a skipped test (status 77, CTest's SKIP_RETURN_CODE)
#   finish            ends the script: status 1 if anything failed, else 0
#   path_without DIR HIDDEN...   makes DIR a folder of links to every program on PATH but HIDDEN
#   optional_tools    the tools the tests can go without: a build with only cmake, the compilers
#                     and GoogleTest reports the tests that need them as skipped
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

die() {
  echo "FAIL: $*"
  exit 1
}

skip() {
  echo "skipped: $*"
  exit 77
}

finish() {
  [ "$failures" -eq 0 ] || exit 1
  exit 0
}

# shellcheck disable=SC2034  # read by the scripts that source this file
optional_tools=(valgrind pkg-config abidiff abidw mandoc man)

path_without() {
  local dir=$1 p f name
  shift
  mkdir -p "$dir"
  IFS=: read -ra dirs <<<"$PATH"
  for p in "${dirs[@]}"; do
    for f in "$p"/*; do
      name=${f##*/}
      [ -x "$f" ] && [ ! -e "$dir/$name" ] || continue
      case " $* " in *" $name "*) continue ;; esac
      ln -s "$f" "$dir/$name"
    done
  done
}
