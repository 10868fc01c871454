#!/usr/bin/env bash
# Builds the shared library with every symbol hidden by default, as packagers and parent projects
# often ask, both ways at once (CMake's visibility preset and -fvisibility=hidden in the compiler
# flags), and checks that it still exports exactly its functions, each under its symbol version,
# and that the demonstration runs against it. The tree is left in BUILD_DIR for
# tests/check_package.sh, which installs it as its shared library configured for /usr/local
# (a multiarch libdir, BUILD_SHARED_LIBS=TRUE) and tries parents that hide symbols;
# tests/check_plain_configure.sh edits the export list and builds again.
#   check_hidden_visibility.sh BUILD_DIR SOURCE_DIR C_COMPILER CXX_COMPILER SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
build=$1 src=$2 cc=$3 cxx=$4 soversion=$5
shift 5
multiarch=lib/$("$cc" -print-multiarch 2>/dev/null)
[ "$multiarch" != lib/ ] || multiarch=lib/x86_64-linux-gnu

rm -rf "$build"
mkdir -p "${build%/*}"
configure_and_build "$src" "$build" all -DBUILD_SHARED_LIBS=TRUE -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_LIBDIR="$multiarch" \
  -DCMAKE_CXX_VISIBILITY_PRESET=hidden -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON \
  -DCMAKE_CXX_FLAGS=-fvisibility=hidden || die "the hidden build failed"
library=$(find "$build" -maxdepth 1 -name "liblista.so.$soversion.*")
"$src/tests/check_exports.sh" shared "$library" "liblista.so.$soversion" "LISTA_$soversion" "$@" \
  >"$work/exports.out" ||
  { cat "$work/exports.out"; fail "the hidden build's exports"; }
"$src/tests/check_demo.sh" "$build/lista_demo" "$src/tests/data/transcript.txt" \
  >"$work/demo.out" || { cat "$work/demo.out"; fail "the hidden build: the demonstration"; }
[ "$failures" -eq 0 ] && echo "the hidden build exports its functions and the demonstration runs"
finish
