#!/usr/bin/env bash
# Builds the shared library with every symbol hidden by default, as packagers and parent projects
# often ask, and checks that it still exports exactly its functions, each under its symbol version,
# and that programs link and run against it: in its own build tree with the visibility preset,
# in a scratch copy of the sources with -fvisibility=hidden, and added with add_subdirectory by a
# parent that sets the preset. The static archive's code is compiled with hidden visibility: a
# parent's shared library that links it under a global hidden preset exports none of its
# functions (tests/check_package.sh tries the other settings). Last, in the scratch copy, an edit
# of src/lista.symbols followed by an incremental build exports the new set.
#   check_hidden_visibility.sh SOURCE_DIR C_COMPILER CXX_COMPILER SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 soversion=$4
shift 4
functions=("$@")

exports_ok() {  # exports_ok WHAT LIBRARY
  "$src/tests/check_exports.sh" shared "$2" "liblista.so.$soversion" "LISTA_$soversion" \
    "${functions[@]}" >"$work/exports.out" || { cat "$work/exports.out"; fail "$1: exports"; }
}

# hidden NAME SOURCE_DIR BUILD ARGS...: a shared build with hidden default visibility exports the
# functions, and the demonstration runs.
hidden() {
  local name=$1 source=$2 build=$3
  shift 3
  configure_and_build "$source" "$build" lista_demo -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
    -DLISTA_INSTALL=OFF -DCMAKE_BUILD_TYPE=Release "$@" ||
    { fail "$name: the build failed"; return 1; }
  exports_ok "$name" "$(find "$build" -maxdepth 1 -name "liblista.so.$soversion.*" -type f)"
  "$src/tests/check_demo.sh" "$build/lista_demo" "$src/tests/data/transcript.txt" \
    >"$work/demo.out" ||
    { cat "$work/demo.out"; fail "$name: the demonstration"; }
  echo "$name: the hidden build exports its functions and the demonstration runs"
}
hidden preset "$src" "$work/preset" -DCMAKE_CXX_VISIBILITY_PRESET=hidden \
  -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON

parent=$work/parent
parent_project "$parent" "set(CMAKE_C_VISIBILITY_PRESET hidden)" \
  "set(CMAKE_CXX_VISIBILITY_PRESET hidden)" "set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)" \
  "set(BUILD_SHARED_LIBS ON)"
if configure_and_build "$parent" "$parent/build" exemplo_c; then
  exports_ok "add_subdirectory" "$(find "$parent/build/lista" -maxdepth 1 \
    -name "liblista.so.$soversion.*" -type f)"
  "$parent/build/exemplo_c" >"$work/exemplo.out" || fail "add_subdirectory: exemplo_c failed"
  cmp -s "$work/exemplo.out" "$src/tests/data/exemplo_c.txt" ||
    fail "add_subdirectory: exemplo_c did not print its output"
  echo "add_subdirectory: a parent's hidden preset leaves the exports as they are"
else
  fail "add_subdirectory: the parent's build failed"
fi
# A parent's position-independent shared library, built with hidden visibility, that links the
# static archive and exports a function of its own.
archive_parent=$work/archive-parent
mkdir -p "$archive_parent"
cat >"$archive_parent/parent.c" <<'C'
#include "lista.h"
__attribute__((visibility("default"))) int parent_conta(void) {
  Lista *li = criaLista(4);
  int criada = li != 0;
  liberaLista(li);
  return criada;
}
C
parent_project "$archive_parent" "set(CMAKE_C_VISIBILITY_PRESET hidden)" \
  "set(CMAKE_CXX_VISIBILITY_PRESET hidden)" "set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)" \
  "set(CMAKE_POSITION_INDEPENDENT_CODE ON)" "add_library(parent SHARED parent.c)" \
  "target_link_libraries(parent PRIVATE lista::lista_static)"
if configure_and_build "$archive_parent" "$archive_parent/build" parent; then
  exported=$(nm -D --defined-only "$archive_parent/build/libparent.so" | awk '{ print $3 }')
  [[ $'\n'$exported$'\n' == *$'\n'parent_conta$'\n'* ]] ||
    fail "the parent's library does not export its own function: $exported"
  for function in "${functions[@]}"; do
    [[ $'\n'$exported$'\n' != *$'\n'$function$'\n'* ]] ||
      fail "a parent's shared library linking the static archive exports $function"
  done
  echo "a parent's hidden shared library that links the archive exports: ${exported//$'\n'/ }"
else
  fail "the parent's shared library with the static archive did not build"
fi
# A scratch copy built with -fvisibility=hidden; its export list edited, the next build, without
# a new configure, exports the new one.
copy=$work/copy
mkdir -p "$copy"
cp -R "$src/CMakeLists.txt" "$src/cmake" "$src/src" "$copy/"
build=$work/copy-build
if hidden flag "$copy" "$build" -DCMAKE_CXX_FLAGS=-fvisibility=hidden; then
  library=$(find "$build" -maxdepth 1 -name "liblista.so.$soversion.*" -type f)
  kept=("${functions[@]:0:${#functions[@]}-1}")
  dropped=${functions[${#functions[@]}-1]}
  grep -vx "$dropped" "$src/src/lista.symbols" >"$copy/src/lista.symbols"
  if cmake --build "$build" --target lista_shared >"$build.log" 2>&1; then
    "$src/tests/check_exports.sh" shared "$library" "liblista.so.$soversion" \
      "LISTA_$soversion" "${kept[@]}" >"$work/exports.out" ||
      { cat "$work/exports.out"; fail "after $dropped left src/lista.symbols, the exports"; }
    echo "the export list without $dropped, rebuilt: exports ${kept[*]}"
  else
    cat "$build.log"
    fail "the build after an edit of src/lista.symbols failed"
  fi
else
  fail "the scratch copy did not build"
fi
finish
