#!/usr/bin/env bash
# Builds the static library alone with several build types and self-check settings and reads the
# archive: a build with the self-check carries its functions, its messages and the C library calls
# only it makes (qsort, abort, fprintf); a build without it carries none of them. The builds that
# must carry it show that the search below finds the self-check where it is. A tree configured
# again with another build type follows the new one, and a multi-config generator's Debug
# configuration has the self-check while its Release has none.
#   check_self_check_builds.sh SOURCE_DIR C_COMPILER CXX_COMPILER
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3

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

# build types, one configure each in one tree (- for none given) | LISTA_SELF_CHECK given (- for
# none) | self-check expected (yes or no) after the last
cases=(
  "None|-|no"
  "Release|-|no"
  "RelWithDebInfo|-|no"
  "MinSizeRel|-|no"
  "Debug|-|yes"
  "debug|-|yes"
  "None|ON|yes"
  "Release|TRUE|yes"
  "RelWithDebInfo|1|yes"
  "MinSizeRel|yes|yes"
  "Debug|OFF|no"
  "Debug|false|no"
  "- Debug|-|yes"
  "Debug Release|-|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r types option expected <<<"$entry"
  build=$work/${types// /-then-}-$option
  what="${types// / then }, LISTA_SELF_CHECK ${option/-/by default}"
  args=(-DBUILD_TESTING=OFF -DLISTA_INSTALL=OFF -DBUILD_SHARED_LIBS=OFF)
  [ "$option" = - ] || args+=(-DLISTA_SELF_CHECK="$option")
  built=yes
  for type in $types; do
    type_arg=()
    [ "$type" = - ] || type_arg=(-DCMAKE_BUILD_TYPE="$type")
    configure_and_build "$src" "$build" lista_static "${args[@]}" "${type_arg[@]}" ||
      { fail "$what: the build failed"; built=no; break; }
  done
  [ "$built" = yes ] && check "$what" "$build/liblista.a" "$expected"
done

# Another word stops the configuration, named; so does a Debug build's compilation when the
# compiler flags define LISTA_SELF_CHECK=0 against the option.
for value in maybe Debug; do
  if cmake -S "$src" -B "$work/refused-$value" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBUILD_TESTING=OFF -DLISTA_SELF_CHECK="$value" >"$work/refused.log" 2>&1; then
    fail "LISTA_SELF_CHECK=$value: the configuration went on"
  elif ! grep -q "LISTA_SELF_CHECK is '$value'" "$work/refused.log"; then
    fail "LISTA_SELF_CHECK=$value: no message names the value:" "$(cat "$work/refused.log")"
  else
    echo "LISTA_SELF_CHECK=$value: the configuration stopped"
  fi
done
if configure_and_build "$src" "$work/flags" lista_static -DBUILD_TESTING=OFF -DLISTA_INSTALL=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-DLISTA_SELF_CHECK=0 >"$work/flags.out"; then
  fail "a Debug build with -DLISTA_SELF_CHECK=0 in its flags was built"
elif ! grep -q "disagrees with the build's option" "$work/flags.out"; then
  fail "-DLISTA_SELF_CHECK=0 in the flags: the build failed for another reason:" \
    "$(tail -5 "$work/flags.out")"
else
  echo "a Debug build with -DLISTA_SELF_CHECK=0 in its flags: the compilation stopped"
fi

# A multi-config generator: each configuration as its name says.
build=$work/multi-config
if configure_and_build "$src" "$build" lista_static -G "Ninja Multi-Config" \
  -DBUILD_TESTING=OFF -DLISTA_INSTALL=OFF -DBUILD_SHARED_LIBS=OFF; then
  for entry in "Debug|yes" "Release|no" "RelWithDebInfo|no"; do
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
finish
