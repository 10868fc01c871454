#!/usr/bin/env bash
# Checks that the self-check's death tests are registered exactly where they can run: in a build
# with the self-check, and in no other (built without it, they fail).
#   check_death_tests_registered.sh build BUILD_DIR ON|OFF
#       this build (single-config), whose library has the self-check (ON) or not (OFF): its ctest
#       lists the death tests of lista_invariantes, or none
#   check_death_tests_registered.sh multi-config SOURCE_DIR C_COMPILER CXX_COMPILER
#       a tree configured with Ninja Multi-Config: ctest -C Debug lists the program as one test,
#       every other configuration none
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"

listed() { # listed BUILD_DIR [CTEST_ARGS...]: how many tests of the death tests' program it lists
  local build=$1
  shift
  ctest --test-dir "$build" -N "$@" | grep -cE '^ *Test +#[0-9]+: (lista_invariantes$|.*Invariantes)'
}

case $1 in
  build)
    build=$2 self_check=$3
    count=$(listed "$build")
    echo "this build (self-check $self_check) registers $count death tests"
    if [ "$self_check" = ON ]; then
      [ "$count" -gt 0 ] || fail "a build with the self-check registers none of its death tests"
    else
      [ "$count" -eq 0 ] || fail "a build without the self-check registers $count death tests"
    fi
    ;;
  multi-config)
    src=$2 cc=$3 cxx=$4
    cmake -S "$src" -B "$work/multi" -G "Ninja Multi-Config" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_CXX_COMPILER="$cxx" -DLISTA_INSTALL=OFF >"$work/configure.log" 2>&1 ||
      { cat "$work/configure.log"; die "the Ninja Multi-Config configuration failed"; }
    for config in Debug Release RelWithDebInfo MinSizeRel; do
      count=$(listed "$work/multi" -C "$config")
      expected=0
      [ "$config" = Debug ] && expected=1
      if [ "$count" -eq "$expected" ]; then
        echo "ctest -C $config lists $count death-test programs"
      else
        fail "ctest -C $config lists $count death-test programs, expected $expected"
      fi
    done
    ;;
  *) die "unknown mode '$1'" ;;
esac
finish
