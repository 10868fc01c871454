#!/usr/bin/env bash
# Builds the shared library with every symbol hidden by default, as packagers and parent projects
# often ask, both ways at once (CMake's visibility preset and -fvisibility=hidden in the compiler
# flags), and checks that it still exports exactly its functions, each under its symbol version,
# and that the demonstration runs against it. The build is made in a scratch copy of the sources,
# so that, last, an edit of src/lista.symbols followed by an incremental build can show that the
# library then exports the new set. tests/check_package.sh checks parents that hide symbols:
# add_subdirectory and FetchContent under a global hidden preset, and shared libraries of a
# parent that link the static archive under each visibility setting.
#   check_hidden_visibility.sh SOURCE_DIR C_COMPILER CXX_COMPILER SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 soversion=$4
shift 4
functions=("$@")

exports_ok() {  # exports_ok WHAT LIBRARY FUNCTION...
  local what=$1 library=$2
  shift 2
  "$src/tests/check_exports.sh" shared "$library" "liblista.so.$soversion" "LISTA_$soversion" \
    "$@" >"$work/exports.out" || { cat "$work/exports.out"; fail "$what: exports"; }
}

copy=$work/copy build=$work/build
mkdir -p "$copy"
cp -R "$src/CMakeLists.txt" "$src/cmake" "$src/src" "$copy/"
configure_and_build "$copy" "$build" lista_demo -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
  -DLISTA_INSTALL=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_VISIBILITY_PRESET=hidden \
  -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON -DCMAKE_CXX_FLAGS=-fvisibility=hidden ||
  die "the hidden build failed"
library=$(find "$build" -maxdepth 1 -name "liblista.so.$soversion.*" -type f)
exports_ok "the hidden build" "$library" "${functions[@]}"
"$src/tests/check_demo.sh" "$build/lista_demo" "$src/tests/data/transcript.txt" \
  >"$work/demo.out" || { cat "$work/demo.out"; fail "the hidden build: the demonstration"; }
echo "the hidden build exports its functions and the demonstration runs"

# The export list edited, the next build, without a new configure, exports the new one.
kept=("${functions[@]:0:${#functions[@]}-1}")
dropped=${functions[${#functions[@]}-1]}
grep -vx "$dropped" "$src/src/lista.symbols" >"$copy/src/lista.symbols"
if cmake --build "$build" --target lista_shared >"$build.log" 2>&1; then
  exports_ok "after $dropped left src/lista.symbols" "$library" "${kept[@]}"
  echo "the export list without $dropped, rebuilt: exports ${kept[*]}"
else
  cat "$build.log"
  fail "the build after an edit of src/lista.symbols failed"
fi
finish
