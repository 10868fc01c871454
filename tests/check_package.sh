#!/usr/bin/env bash
# Uses the library as another project would. The static and the shared library are each
# installed into a temporary prefix, their build trees removed, and both examples built against
# each install with find_package and with pkg-config, then built again with the source tree pulled
# in by add_subdirectory. Every example must run and print what it should; a shared build must be
# linked through the soname and load the library from the prefix, and a C program must be linked
# by the C compiler with nothing but the C library when it uses the installed static archive.
#   check_package.sh SOURCE_DIR C_COMPILER CXX_COMPILER VERSION SOVERSION
set -eu
src=$1 cc=$2 cxx=$3 version=$4 soversion=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
functions="criaLista liberaLista buscaLista insereLista removeLista imprimeLista"

step() { echo "== $*"; }
fail() { echo "failed: $*"; exit 1; }
quiet() { "$@" >>"$log" 2>&1 || { cat "$log"; fail "$*"; }; }
expect() {  # expect PROGRAM EXPECTED_OUTPUT
  "$1" >"$work/out" || fail "$1 exited with status $?"
  cmp -s "$work/out" "$2" || { echo "$1 printed:"; cat "$work/out"; fail "$1: wrong output"; }
}
cmake_with() { quiet cmake -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@"; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }
# linked_to_prefix PROGRAM PREFIX: the program needs liblista.so.N, and the loader finds it there.
linked_to_prefix() {
  case " $(needed "$1")" in *" liblista.so.$soversion "*) ;; *) fail "$1 does not need liblista.so.$soversion: $(needed "$1")" ;; esac
  ldd "$1" | grep -q "liblista.so.$soversion => $2/lib/liblista.so.$soversion " ||
    { ldd "$1"; fail "$1 does not load liblista.so.$soversion from $2/lib"; }
}
both_examples() {  # both_examples DIR_OR_PREFIX_OF_PROGRAMS
  expect "$1exemplo_c" "$src/tests/data/exemplo_c.txt"
  expect "$1exemplo_cpp" "$src/tests/data/exemplo_cpp.txt"
}

for kind in static shared; do
  shared=OFF
  [ "$kind" = shared ] && shared=ON
  prefix=$work/$kind/prefix

  step "$kind: install into a temporary prefix"
  cmake_with -S "$src" -B "$work/$kind/lib" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=$shared
  quiet cmake --build "$work/$kind/lib"
  quiet cmake --install "$work/$kind/lib" --prefix "$prefix"
  rm -rf "${work:?}/$kind/lib"
  for f in include/lista.h lib/cmake/lista/listaConfig.cmake lib/cmake/lista/listaConfigVersion.cmake \
    lib/pkgconfig/lista.pc share/doc/lista/LICENSE share/doc/lista/CHANGELOG.md share/doc/lista/README.md; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
  done
  if [ "$kind" = static ]; then
    [ -f "$prefix/lib/liblista.a" ] || fail "not installed: lib/liblista.a"
    if compgen -G "$prefix/lib/liblista.so*" >/dev/null; then fail "a shared library was installed"; fi
  else
    [ -f "$prefix/lib/liblista.so.$version" ] && [ ! -L "$prefix/lib/liblista.so.$version" ] ||
      fail "not installed: lib/liblista.so.$version"
    [ "$(readlink "$prefix/lib/liblista.so.$soversion")" = "liblista.so.$version" ] ||
      fail "lib/liblista.so.$soversion is not a link to liblista.so.$version"
    [ "$(readlink "$prefix/lib/liblista.so")" = "liblista.so.$soversion" ] ||
      fail "lib/liblista.so is not a link to liblista.so.$soversion"
    [ ! -e "$prefix/lib/liblista.a" ] || fail "a static archive was installed"
    # shellcheck disable=SC2086  # one argument a function
    quiet "$src/tests/check_exports.sh" shared "$prefix/lib/liblista.so.$version" \
      "liblista.so.$soversion" "LISTA_$soversion" $functions
  fi

  step "$kind: find_package(lista CONFIG REQUIRED)"
  cmake_with -S "$src/examples" -B "$work/$kind/by-package" -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$work/$kind/by-package"
  both_examples "$work/$kind/by-package/"
  if [ "$kind" = static ]; then
    # In a project of C and C++, the C example is linked by the C compiler and needs only libc.
    link=$(cat "$work/$kind/by-package/CMakeFiles/exemplo_c.dir/link.txt")
    [ "${link%% *}" = "$cc" ] || fail "exemplo_c is linked by ${link%% *}, not by the C compiler $cc"
    [ "$(needed "$work/$kind/by-package/exemplo_c")" = "libc.so.6 " ] ||
      fail "exemplo_c needs $(needed "$work/$kind/by-package/exemplo_c")"
  else
    linked_to_prefix "$work/$kind/by-package/exemplo_c" "$prefix"
    linked_to_prefix "$work/$kind/by-package/exemplo_cpp" "$prefix"
  fi

  step "$kind: pkg-config --cflags --libs lista"
  export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
  [ "$(pkg-config --modversion lista)" = "$version" ] || fail "pkg-config reports version $(pkg-config --modversion lista)"
  # shellcheck disable=SC2046  # the flags are meant to split into words
  quiet "$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$src/examples/exemplo.c" \
    $(pkg-config --cflags --libs lista) -o "$work/$kind/exemplo_c"
  # shellcheck disable=SC2046
  quiet "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror "$src/examples/exemplo.cpp" \
    $(pkg-config --cflags --libs lista) -o "$work/$kind/exemplo_cpp"
  if [ "$kind" = shared ]; then
    export LD_LIBRARY_PATH="$prefix/lib"
    linked_to_prefix "$work/$kind/exemplo_c" "$prefix"
    linked_to_prefix "$work/$kind/exemplo_cpp" "$prefix"
  fi
  both_examples "$work/$kind/"
  unset LD_LIBRARY_PATH PKG_CONFIG_PATH

  step "$kind: add_subdirectory of the source tree"
  dir=$work/$kind/by-subdirectory
  cmake_with -S "$src/examples" -B "$dir" -DLISTA_SOURCE_DIR="$src" -DBUILD_SHARED_LIBS=$shared
  quiet cmake --build "$dir"
  both_examples "$dir/"
  # Only the library and the demonstration: no tests, no install rules of lista's own.
  [ -x "$dir/lista/lista_demo" ] || fail "the demonstration was not built"
  [ ! -e "$dir/lista/tests" ] || fail "the tests were configured"
  if grep -q liblista "$dir/lista/cmake_install.cmake"; then fail "install rules were generated"; fi
  if [ "$kind" = shared ]; then
    case " $(needed "$dir/exemplo_c")" in *" liblista.so.$soversion "*) ;; *) fail "exemplo_c does not need liblista.so.$soversion" ;; esac
  fi
done

step "the package's version file"
cat >"$work/version.cmake" <<'CMAKE'
set(PACKAGE_FIND_VERSION ${ASK})
string(REPLACE "." ";" parts ${ASK})
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
list(GET parts 2 PACKAGE_FIND_VERSION_PATCH)
set(PACKAGE_FIND_VERSION_COUNT 3)
include(${FILE})
message("${PACKAGE_VERSION} ${PACKAGE_VERSION_COMPATIBLE}")
CMAKE
file=$work/static/prefix/lib/cmake/lista/listaConfigVersion.cmake
IFS=. read -r major minor _ <<<"$version"
answer() { cmake -DASK="$1" -DFILE="$file" -P "$work/version.cmake" 2>&1; }
[ "$(answer "$version")" = "$version TRUE" ] || fail "a request for $version: $(answer "$version")"
[ "$(answer "$major.$minor.0")" = "$version TRUE" ] || fail "a request for $major.$minor.0: $(answer "$major.$minor.0")"
next="$major.$((minor + 1)).0"
[ "$(answer "$next")" = "$version FALSE" ] || fail "a request for $next: $(answer "$next")"

echo "the static and the shared library build and run from an installed package, pkg-config and add_subdirectory"
