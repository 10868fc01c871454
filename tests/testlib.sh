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
#   configure_and_build SOURCE BUILD TARGET ARGS...   configures SOURCE in BUILD with $cc and
#                     $cxx and builds TARGET, the log in BUILD.log, shown when either fails
#   parent_project DIR LINE...   writes DIR/CMakeLists.txt: a project that runs the CMake LINEs,
#                     adds $src as lista (add_subdirectory, or FetchContent with
#                     -DROUTE=fetchcontent) and builds exemplo_c against lista::lista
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

# shellcheck disable=SC2154  # cc and cxx are set by the script that calls it
configure_and_build() {
  local source=$1 build=$2 target=$3
  shift 3
  if ! cmake -S "$source" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" \
    >"$build.log" 2>&1 || ! cmake --build "$build" --target "$target" >>"$build.log" 2>&1; then
    cat "$build.log"
    return 1
  fi
}

# shellcheck disable=SC2154  # src is set by the script that calls it
parent_project() {
  local dir=$1
  shift
  mkdir -p "$dir"
  {
    printf '%s\n' "cmake_minimum_required(VERSION 3.18)" "project(parent LANGUAGES C CXX)" "$@"
    cat <<CMAKE
set(ROUTE subdirectory CACHE STRING "add_subdirectory or FetchContent")
if(ROUTE STREQUAL subdirectory)
  add_subdirectory("$src" lista)
else()
  include(FetchContent)
  FetchContent_Declare(lista SOURCE_DIR "$src")
  FetchContent_MakeAvailable(lista)
endif()
add_executable(exemplo_c "$src/examples/exemplo.c")
target_link_libraries(exemplo_c PRIVATE lista::lista)
CMAKE
  } >"$dir/CMakeLists.txt"
}
