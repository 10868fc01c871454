#!/usr/bin/env bash
# Uses the library as another project would. A static and a shared build are each installed into
# a prefix of their own and both into one prefix, in either order; the build trees are removed,
# and the examples are built against every install with find_package and with pkg-config. Each
# example must run and print what it should and link the kind of library it asked for: a shared
# one through its soname, loaded from the prefix, a static one with nothing but the C library (a
# C program linked by the C compiler). Installed under /usr and /usr/local, the pkg-config file
# asks for -llista alone. Last, the source tree is added to a parent project with add_subdirectory
# and with FetchContent, where it builds only the library unless asked for more.
#   check_package.sh SOURCE_DIR C_COMPILER CXX_COMPILER VERSION SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 version=$4 soversion=$5
shift 5
functions=("$@")
log=$work/log

step() { echo "== $*"; }
quiet() { "$@" >"$log" 2>&1 || { cat "$log"; die "$*"; }; }
expect() {  # expect PROGRAM EXPECTED_OUTPUT
  "$1" >"$work/out" || die "$1 exited with status $?"
  cmp -s "$work/out" "$2" || { echo "$1 printed:"; cat "$work/out"; die "$1: wrong output"; }
}
cmake_with() {
  quiet cmake -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@"
}
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }
# links PROGRAM KIND PREFIX: a shared link needs liblista.so.N, which the loader finds in PREFIX;
# a static one needs no liblista at all.
links() {
  case $2 in
    shared)
      case " $(needed "$1")" in
        *" liblista.so.$soversion "*) ;;
        *) die "$1 does not need liblista.so.$soversion: $(needed "$1")" ;;
      esac
      ldd "$1" | grep -q "liblista.so.$soversion => $3/lib/liblista.so.$soversion " ||
        { ldd "$1"; die "$1 does not load liblista.so.$soversion from $3/lib"; }
      ;;
    static)
      case " $(needed "$1")" in *" liblista"*) die "$1 needs $(needed "$1")" ;; esac
      if ldd "$1" 2>&1 | grep -q liblista; then ldd "$1"; die "$1 loads a liblista"; fi
      ;;
  esac
}
# consumer DIR PREFIX: a project with the C example linked to each target the package offers.
consumer() {
  mkdir -p "$1"
  cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(consumer LANGUAGES C CXX)
find_package(lista CONFIG REQUIRED)
foreach(target lista lista_static lista_shared)
  if(TARGET lista::\${target})
    add_executable(\${target}_c "$src/examples/exemplo.c")
    target_link_libraries(\${target}_c PRIVATE lista::\${target})
  endif()
endforeach()
CMAKE
  cmake_with -S "$1" -B "$1/build" -DCMAKE_PREFIX_PATH="$2"
  quiet cmake --build "$1/build"
}

step "build a static and a shared library"
for kind in static shared; do
  shared=OFF
  [ "$kind" = shared ] && shared=ON
  cmake_with -S "$src" -B "$work/build-$kind" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=$shared
  quiet cmake --build "$work/build-$kind"
done
# Each kind alone, and both into one prefix in either order.
for kind in static shared; do quiet cmake --install "$work/build-$kind" --prefix "$work/$kind"; done
for kind in static shared; do
  quiet cmake --install "$work/build-$kind" --prefix "$work/both-a"
done
for kind in shared static; do
  quiet cmake --install "$work/build-$kind" --prefix "$work/both-b"
done

step "installed under /usr and /usr/local, pkg-config asks for -llista alone"
for system in /usr /usr/local; do
  stage=$work/stage$system
  cmake_with -S "$src" -B "$work/build-static" -DCMAKE_INSTALL_PREFIX="$system"
  DESTDIR=$stage quiet cmake --install "$work/build-static"
  pc=$(find "$stage" -name lista.pc)
  [ -n "$pc" ] || die "$system: no lista.pc installed"
  cflags=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --cflags lista | sed "s/ *$//")
  libs=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --libs lista | sed "s/ *$//")
  [ "$cflags" = "" ] ||
    fail "$system: pkg-config --cflags lista printed '$cflags', expected nothing"
  [ "$libs" = "-llista" ] || fail "$system: pkg-config --libs lista printed '$libs', not -llista"
  echo "$system: --cflags '$cflags', --libs '$libs'"
done
rm -rf "$work/build-static" "$work/build-shared"

for prefix in static shared both-a both-b; do
  dir=$work/$prefix
  step "$prefix: the installed files"
  for f in include/lista.h lib/cmake/lista/listaConfig.cmake \
    lib/cmake/lista/listaConfigVersion.cmake lib/pkgconfig/lista.pc share/doc/lista/LICENSE \
    share/doc/lista/CHANGELOG.md share/doc/lista/README.md share/man/man3/lista.3; do
    [ -f "$dir/$f" ] || fail "not installed: $f"
  done
  case $prefix in
    static) kinds=(static) ;;
    shared) kinds=(shared) ;;
    *) kinds=(static shared) ;;
  esac
  has_shared=no
  for kind in "${kinds[@]}"; do
    [ -f "$dir/lib/cmake/lista/listaTargets-$kind.cmake" ] ||
      fail "not installed: lib/cmake/lista/listaTargets-$kind.cmake"
  done
  if [ "${kinds[*]}" = static ]; then
    [ -f "$dir/lib/liblista.a" ] || fail "not installed: lib/liblista.a"
    if compgen -G "$dir/lib/liblista.so*" >/dev/null; then fail "a shared library was installed"; fi
  else
    has_shared=yes
    if [ ! -f "$dir/lib/liblista.so.$version" ] || [ -L "$dir/lib/liblista.so.$version" ]; then
      fail "not installed: lib/liblista.so.$version"
    fi
    [ "$(readlink "$dir/lib/liblista.so.$soversion")" = "liblista.so.$version" ] ||
      fail "lib/liblista.so.$soversion is not a link to liblista.so.$version"
    [ "$(readlink "$dir/lib/liblista.so")" = "liblista.so.$soversion" ] ||
      fail "lib/liblista.so is not a link to liblista.so.$soversion"
    if [ "${kinds[*]}" = shared ]; then
      [ ! -e "$dir/lib/liblista.a" ] || fail "a static archive was installed"
    else
      [ -f "$dir/lib/liblista.a" ] || fail "not installed: lib/liblista.a"
    fi
    quiet "$src/tests/check_exports.sh" shared "$dir/lib/liblista.so.$version" \
      "liblista.so.$soversion" "LISTA_$soversion" "${functions[@]}"
  fi

  step "$prefix: find_package(lista CONFIG REQUIRED), the examples"
  cmake_with -S "$src/examples" -B "$dir-examples" -DCMAKE_PREFIX_PATH="$dir"
  quiet cmake --build "$dir-examples"
  expect "$dir-examples/exemplo_c" "$src/tests/data/exemplo_c.txt"
  expect "$dir-examples/exemplo_cpp" "$src/tests/data/exemplo_cpp.txt"
  if [ "$has_shared" = yes ]; then
    links "$dir-examples/exemplo_c" shared "$dir"
    links "$dir-examples/exemplo_cpp" shared "$dir"
  else
    # In a project of C and C++, the C example is linked by the C compiler and needs only libc.
    link=$(cat "$dir-examples/CMakeFiles/exemplo_c.dir/link.txt")
    [ "${link%% *}" = "$cc" ] ||
      fail "exemplo_c is linked by ${link%% *}, not by the C compiler $cc"
    [ "$(needed "$dir-examples/exemplo_c")" = "libc.so.6 " ] ||
      fail "exemplo_c needs $(needed "$dir-examples/exemplo_c")"
  fi

  step "$prefix: each target links the kind it names"
  consumer "$dir-consumer" "$dir"
  default=static
  [ "$has_shared" = yes ] && default=shared
  expect "$dir-consumer/build/lista_c" "$src/tests/data/exemplo_c.txt"
  links "$dir-consumer/build/lista_c" "$default" "$dir"
  for kind in static shared; do
    program=$dir-consumer/build/lista_${kind}_c
    case " ${kinds[*]} " in
      *" $kind "*)
        [ -x "$program" ] || { fail "no target lista::lista_$kind"; continue; }
        expect "$program" "$src/tests/data/exemplo_c.txt"
        links "$program" "$kind" "$dir"
        ;;
      *) [ ! -e "$program" ] || fail "a target lista::lista_$kind without its library" ;;
    esac
  done
  # A component names the kind a project requires.
  for kind in static shared; do
    rm -rf "$work/component"
    mkdir -p "$work/component"
    printf '%s\n' "cmake_minimum_required(VERSION 3.16)" "project(c LANGUAGES C)" \
      "find_package(lista CONFIG REQUIRED COMPONENTS $kind)" >"$work/component/CMakeLists.txt"
    status=0
    cmake -S "$work/component" -B "$work/component/build" -DCMAKE_PREFIX_PATH="$dir" \
      -DCMAKE_C_COMPILER="$cc" >"$work/component.log" 2>&1 || status=$?
    case " ${kinds[*]} " in
      *" $kind "*) [ "$status" -eq 0 ] || { cat "$work/component.log"; fail "COMPONENTS $kind"; } ;;
      *) [ "$status" -ne 0 ] || fail "COMPONENTS $kind was found without that library" ;;
    esac
  done

  step "$prefix: pkg-config --cflags --libs lista, and --static"
  export PKG_CONFIG_PATH="$dir/lib/pkgconfig"
  [ "$(pkg-config --modversion lista)" = "$version" ] ||
    fail "pkg-config reports version $(pkg-config --modversion lista)"
  # shellcheck disable=SC2046  # the flags are meant to split into words
  quiet "$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$src/examples/exemplo.c" \
    $(pkg-config --cflags --libs lista) -o "$dir-pc-c"
  # shellcheck disable=SC2046
  quiet "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror "$src/examples/exemplo.cpp" \
    $(pkg-config --cflags --libs lista) -o "$dir-pc-cpp"
  if [ "${kinds[0]}" = static ]; then
    # A static program: the archive, and no shared library at all.
    # shellcheck disable=SC2046
    quiet "$cc" -std=c99 -static "$src/examples/exemplo.c" \
      $(pkg-config --static --cflags --libs lista) -o "$dir-pc-static"
    [ -z "$(needed "$dir-pc-static")" ] ||
      fail "the static program needs $(needed "$dir-pc-static")"
    expect "$dir-pc-static" "$src/tests/data/exemplo_c.txt"
  fi
  if [ "$has_shared" = yes ]; then
    export LD_LIBRARY_PATH="$dir/lib"
    links "$dir-pc-c" shared "$dir"
    links "$dir-pc-cpp" shared "$dir"
  fi
  expect "$dir-pc-c" "$src/tests/data/exemplo_c.txt"
  expect "$dir-pc-cpp" "$src/tests/data/exemplo_cpp.txt"
  unset LD_LIBRARY_PATH PKG_CONFIG_PATH
done

parent=$work/parent
parent_project "$parent"
for route in subdirectory fetchcontent; do
  for kind in static shared; do
    shared=OFF
    [ "$kind" = shared ] && shared=ON
    step "$kind through $route: only the library, the rest on request"
    dir=$work/$route-$kind
    cmake_with -S "$parent" -B "$dir" -DROUTE=$route -DBUILD_SHARED_LIBS=$shared
    quiet cmake --build "$dir"
    expect "$dir/exemplo_c" "$src/tests/data/exemplo_c.txt"
    lista_dir=$(dirname "$(find "$dir" -name 'lista.map' | head -1)")
    [ -d "$lista_dir" ] || die "no build folder of lista in $dir"
    [ ! -e "$lista_dir/lista_demo" ] || fail "the demonstration was built without being asked for"
    [ ! -e "$lista_dir/tests" ] || fail "the tests were configured"
    if grep -q liblista "$lista_dir/cmake_install.cmake"; then
      fail "install rules were generated"
    fi
    if [ "$kind" = shared ]; then
      case " $(needed "$dir/exemplo_c")" in
        *" liblista.so.$soversion "*) ;;
        *) fail "exemplo_c does not need liblista.so.$soversion" ;;
      esac
    fi
    cmake_with -S "$parent" -B "$dir" -DLISTA_BUILD_DEMO=ON
    quiet cmake --build "$dir"
    [ -x "$lista_dir/lista_demo" ] || fail "LISTA_BUILD_DEMO=ON did not build the demonstration"
  done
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
file=$work/static/lib/cmake/lista/listaConfigVersion.cmake
IFS=. read -r major minor _ <<<"$version"
answer() { cmake -DASK="$1" -DFILE="$file" -P "$work/version.cmake" 2>&1; }
[ "$(answer "$version")" = "$version TRUE" ] || fail "a request for $version: $(answer "$version")"
[ "$(answer "$major.$minor.0")" = "$version TRUE" ] ||
  fail "a request for $major.$minor.0: $(answer "$major.$minor.0")"
next="$major.$((minor + 1)).0"
[ "$(answer "$next")" = "$version FALSE" ] || fail "a request for $next: $(answer "$next")"

[ "$failures" -eq 0 ] && echo "the static and the shared library, alone and side by side, build" \
  "and run from an installed package, pkg-config, add_subdirectory and FetchContent"
finish
