#!/usr/bin/env bash
# Builds the static library alone and reads the archive: a build with the self-check carries its
# functions, its messages and the C library calls only it makes (qsort, abort, fprintf); a build
# without it carries none of them. The builds that must carry it show that the search below finds
# the self-check where it is. A Ninja Multi-Config tree with LISTA_SELF_CHECK empty has it in its
# Debug configuration alone; a single-config tree, configured again step by step, follows each new
# build type and value; a -DLISTA_SELF_CHECK=0 in a Debug build's flags stops the compilation and
# another word stops the configuration. check_builds.cmake tables every spelling of the value.
#   check_self_check_builds.sh SOURCE_DIR C_COMPILER CXX_COMPILER
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3
args=(-DBUILD_TESTING=OFF -DLISTA_INSTALL=OFF -DBUILD_SHARED_LIBS=OFF)

# The traces of the self-check, one a line: a symbol of the archive, defined or called.
traces() {  # traces ARCHIVE
  nm -C "$1" | grep -oE '(^| |::)(invarianteQuebrada|confereInvariantes)\(' | tr -d ' :('
  nm -u "$1" | awk '{ print $NF }' | grep -xE 'qsort|abort|fprintf'
  strings "$1" | grep -F -e 'two entries share one record copy' -e 'the count is not between'
}

# check WHAT ARCHIVE EXPECTED: the self-check is in ARCHIVE (yes) or not (no). An optimized build
# may inline confereInvariantes, so a build with the self-check need not show that name.
check() {
  local found trace
  found=$(traces "$2" | sort -u | tr '\n' ' ')
  case $3 in
    no) [ -z "$found" ] || fail "$1: the self-check is in: $found" ;;
    yes)
      for trace in invarianteQuebrada qsort abort fprintf "two entries"; do
        [ "$found" != "${found/$trace/}" ] ||
          fail "$1: no $trace in the archive (found: ${found:-none})"
      done
      ;;
  esac
  echo "$1: expected $3, found: ${found:-none}"
}

# A multi-config generator with the value empty: each configuration as its name says.
build=$work/multi-config
if configure_and_build "$src" "$build" lista_static -G "Ninja Multi-Config" "${args[@]}" \
  "-DCMAKE_CONFIGURATION_TYPES=Debug;Release;RelWithDebInfo;MinSizeRel"; then
  for entry in "Debug|yes" "Release|no" "RelWithDebInfo|no" "MinSizeRel|no"; do
    IFS='|' read -r config expected <<<"$entry"
    if cmake --build "$build" --config "$config" --target lista_static >"$build.log" 2>&1; then
      check "Ninja Multi-Config, $config" "$build/$config/liblista.a" "$expected"
    else
      cat "$build.log"
      fail "Ninja Multi-Config, $config: the build failed"
    fi
  done
else
  fail "Ninja Multi-Config: the configuration failed"
fi

# One single-config tree, configured again at each step with the arguments the step adds to those
# before | the self-check expected (yes, no, or flags: the compilation stops on the flags'
# -DLISTA_SELF_CHECK=0, which disagrees with the build's option).
steps=(
  "|no" # no build type: RelWithDebInfo
  "-DCMAKE_BUILD_TYPE=debug -DCMAKE_CXX_FLAGS=-DLISTA_SELF_CHECK=0|flags"
  "-DCMAKE_CXX_FLAGS= -DLISTA_SELF_CHECK=OFF|no"
  "-DCMAKE_BUILD_TYPE=Release -DLISTA_SELF_CHECK=ON|yes"
)
build=$work/single
for entry in "${steps[@]}"; do
  IFS='|' read -r step expected <<<"$entry"
  what="single-config tree, ${step:-no build type}"
  read -ra step <<<"$step"
  if ! configure_and_build "$src" "$build" lista_static "${args[@]}" "${step[@]}" >"$work/out"; then
    if [ "$expected" != flags ]; then
      cat "$work/out"
      fail "$what: the build failed"
    elif ! grep -q "disagrees with the build's option" "$build.log"; then
      fail "$what: the build failed for another reason:" "$(tail -5 "$build.log")"
    else
      echo "$what: the compilation stopped"
    fi
  elif [ "$expected" = flags ]; then
    fail "$what: the library was built"
  else
    check "$what" "$build/liblista.a" "$expected"
  fi
done

# Another word stops the configuration, named (every word in check_builds.cmake; here the
# project's own configure, once).
if cmake -S "$src" -B "$build" -DLISTA_SELF_CHECK=maybe >"$build.log" 2>&1; then
  fail "LISTA_SELF_CHECK=maybe: the configuration went on"
elif ! grep -q "LISTA_SELF_CHECK is 'maybe'" "$build.log"; then
  fail "LISTA_SELF_CHECK=maybe: no message names the value:" "$(cat "$build.log")"
else
  echo "LISTA_SELF_CHECK=maybe: the configuration stopped"
fi
finish
