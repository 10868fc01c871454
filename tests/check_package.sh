#!/usr/bin/env bash
# Uses the library as another project would, in the three ways the README shows: installed into
# a temporary prefix and found by find_package, the same install found by pkg-config, and the
# source tree pulled in with add_subdirectory. Each way builds and runs both examples.
#   check_package.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -eu
src=$1 cc=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

step() { echo "== $*"; }
quiet() { "$@" >>"$log" 2>&1 || { cat "$log"; echo "failed: $*"; exit 1; }; }
expect() {  # expect PROGRAM EXPECTED_OUTPUT
  "$1" >"$work/out" || { echo "$1 exited with status $?"; exit 1; }
  cmp -s "$work/out" "$2" || { echo "$1 printed:"; cat "$work/out"; exit 1; }
}
cmake_with() { quiet cmake -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@"; }

step "install into a temporary prefix"
cmake_with -S "$src" -B "$work/lib" -DLISTA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
quiet cmake --build "$work/lib"
quiet cmake --install "$work/lib" --prefix "$work/prefix"
for f in include/lista.h lib/liblista.a lib/cmake/lista/listaConfig.cmake \
  lib/cmake/lista/listaConfigVersion.cmake lib/pkgconfig/lista.pc; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

step "find_package(lista CONFIG REQUIRED)"
cmake_with -S "$src/examples" -B "$work/by-package" -DCMAKE_PREFIX_PATH="$work/prefix"
quiet cmake --build "$work/by-package"
expect "$work/by-package/exemplo_c" "$src/tests/data/exemplo_c.txt"
expect "$work/by-package/exemplo_cpp" "$src/tests/data/exemplo_cpp.txt"

step "pkg-config --cflags --libs lista"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
[ "$(pkg-config --modversion lista)" = 0.1.0 ] || { echo "pkg-config reports another version"; exit 1; }
# shellcheck disable=SC2046  # the flags are meant to split into words
quiet "$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$src/examples/exemplo.c" \
  $(pkg-config --cflags --libs lista) -o "$work/exemplo_c_pc"
# shellcheck disable=SC2046
quiet "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror "$src/examples/exemplo.cpp" \
  $(pkg-config --cflags --libs lista) -o "$work/exemplo_cpp_pc"
expect "$work/exemplo_c_pc" "$src/tests/data/exemplo_c.txt"
expect "$work/exemplo_cpp_pc" "$src/tests/data/exemplo_cpp.txt"

step "add_subdirectory of the source tree"
cmake_with -S "$src/examples" -B "$work/by-subdirectory" -DLISTA_SOURCE_DIR="$src"
quiet cmake --build "$work/by-subdirectory"
expect "$work/by-subdirectory/exemplo_c" "$src/tests/data/exemplo_c.txt"
expect "$work/by-subdirectory/exemplo_cpp" "$src/tests/data/exemplo_cpp.txt"
# Only the library and the demonstration: no tests, no install rules of lista's own.
[ -x "$work/by-subdirectory/lista/lista_demo" ] || { echo "the demonstration was not built"; exit 1; }
if [ -e "$work/by-subdirectory/lista/tests" ]; then echo "the tests were configured"; exit 1; fi
if grep -q liblista "$work/by-subdirectory/lista/cmake_install.cmake"; then
  echo "install rules were generated"; exit 1
fi

echo "the library builds and runs from an installed package, pkg-config and add_subdirectory"
