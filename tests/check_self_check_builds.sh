#!/usr/bin/env bash
# Builds the static library alone with several build types and self-check settings and reads the
# archive: a build with the self-check carries its functions, its messages and the C library calls
# only it makes (qsort, abort, fprintf); a build without it carries none of them. The builds that
# must carry it show that the search below finds the self-check where it is.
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

# build type | LISTA_SELF_CHECK given (- for none) | self-check expected (yes or no)
cases=(
  "None|-|no"
  "Release|-|no"
  "RelWithDebInfo|-|no"
  "MinSizeRel|-|no"
  "Debug|-|yes"
  "None|ON|yes"
  "Debug|OFF|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r type option expected <<<"$entry"
  build=$work/$type-$option
  args=(-DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF -DLISTA_INSTALL=OFF)
  [ "$option" = - ] || args+=(-DLISTA_SELF_CHECK="$option")
  configure_and_build "$src" "$build" lista "${args[@]}" ||
    { fail "$type, LISTA_SELF_CHECK $option: the build failed"; continue; }
  found=$(traces "$build/liblista.a" | sort -u | tr '\n' ' ')
  case $expected in
    no) [ -z "$found" ] || fail "$type, LISTA_SELF_CHECK $option: the self-check is in: $found" ;;
    yes)
      for trace in invarianteQuebrada confereInvariantes qsort abort fprintf "two entries"; do
        [ "$found" != "${found/$trace/}" ] ||
          fail "$type, LISTA_SELF_CHECK $option: no $trace in the archive (found: ${found:-none})"
      done
      ;;
  esac
  echo "$type, LISTA_SELF_CHECK ${option/-/by default}: expected $expected, found: ${found:-none}"
done
finish
