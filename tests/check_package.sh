#!/usr/bin/env bash
# Uses the library as another project would. One build tree makes both kinds and installs them,
# whole and by component; a static and a shared build are each installed into a prefix of their
# own and both into one prefix, in either order. The build trees are removed, and a consumer
# project is built against every install: find_package twice in one directory, each target the
# package offers, each COMPONENTS request, and the examples. Each program must run, print what it
# should and link the kind of library it asked for: a shared one through its soname, loaded from
# the prefix, a static one with nothing but the C library (a C program linked by the C compiler).
# pkg-config gives the flags of its prefix, -llista alone under /usr and /usr/local, and its
# libdir under a multiarch libdir; the table of version requests says which releases satisfy
# which. Last, the source tree is added to a parent project with add_subdirectory and with
# FetchContent, where it builds only the library of the parent's kind unless asked for more.
#   check_package.sh SOURCE_DIR C_COMPILER CXX_COMPILER VERSION SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 version=$4 soversion=$5
shift 5
functions=("$@")
log=$work/log
data=$src/tests/data

step() { echo "== $*"; }
quiet() { "$@" >"$log" 2>&1 || { cat "$log"; die "$*"; }; }
expect() {  # expect PROGRAM EXPECTED_OUTPUT
  "$1" >"$work/out" || die "$1 exited with status $?"
  cmp -s "$work/out" "$2" || { echo "$1 printed:"; cat "$work/out"; die "$1: wrong output"; }
}
cmake_with() {
  quiet cmake -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@"
}
# library BUILD PREFIX ARGS...: configures the library alone for PREFIX, builds it and installs it.
library() {
  local build=$1 prefix=$2
  shift 2
  cmake_with -S "$src" -B "$build" -DBUILD_TESTING=OFF -DLISTA_BUILD_DEMO=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  quiet cmake --build "$build"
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
# files PREFIX: the files and links under PREFIX, one a line, sorted.
files() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

# The consumer: the package found twice in one directory (the second find must change nothing),
# the C example linked to each target the package offers, the two examples as they are
# shipped, and what each COMPONENTS request finds, written to components.txt.
consumer=$work/consumer
mkdir -p "$consumer"
cat >"$consumer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(consumer LANGUAGES C CXX)
find_package(lista CONFIG REQUIRED)
find_package(lista CONFIG REQUIRED)
foreach(target lista lista_static lista_shared)
  if(TARGET lista::\${target})
    add_executable(\${target}_c "$src/examples/exemplo.c")
    target_link_libraries(\${target}_c PRIVATE lista::\${target})
  endif()
endforeach()
add_subdirectory("$src/examples" examples)
set(found "")
foreach(kind static shared)
  find_package(lista CONFIG QUIET COMPONENTS \${kind})
  string(APPEND found "\${kind}=\${lista_FOUND}\n")
endforeach()
file(WRITE "\${CMAKE_BINARY_DIR}/components.txt" "\${found}")
CMAKE

# Installs. One tree, both kinds, whole and by component.
step "one build tree: both kinds, one install"
library "$work/build-both" "$work/both"
quiet cmake --install "$work/build-both"
for component in Runtime Development; do
  quiet cmake --install "$work/build-both" --component "$component" --prefix "$work/$component"
done
runtime=$(files "$work/Runtime")
expected=$(printf '%s\n' "lib/liblista.so.$soversion" "lib/liblista.so.$version")
[ "$runtime" = "$expected" ] || fail "the Runtime component holds:" "$runtime"
development=$(files "$work/Development")
case $'\n'"$development"$'\n' in
  *$'\n'lib/liblista.so.$soversion$'\n'* | *$'\n'lib/liblista.so.$version$'\n'*)
    fail "the Development component holds the runtime library" ;;
esac
[ "$(printf '%s\n' "$runtime" "$development" | sort)" = "$(files "$work/both")" ] ||
  fail "the Runtime and the Development components together are not the whole install"
echo "Runtime: $(echo "$runtime" | tr '\n' ' ')"
# Each kind from a tree of its own, alone, and both into one prefix in either order.
step "a static and a shared build tree"
library "$work/build-static" "$work/static" -DBUILD_SHARED_LIBS=OFF
library "$work/build-shared" "$work/shared" -DBUILD_SHARED_LIBS=ON
for kind in static shared; do quiet cmake --install "$work/build-$kind"; done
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
  # libdir is the folder the archive went to, a multiarch one under /usr on Debian.
  archive=$(find "$stage" -name liblista.a)
  libdir=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --variable=libdir lista)
  [ "$stage$libdir/liblista.a" = "$archive" ] ||
    fail "$system: pkg-config --variable=libdir lista printed $libdir; the archive is $archive"
  echo "$system: --cflags '$cflags', --libs '$libs', libdir $libdir"
done
step "a multiarch libdir under another prefix"
multiarch=lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
cmake_with -S "$src" -B "$work/build-static" -DCMAKE_INSTALL_PREFIX="$work/multiarch" \
  -DCMAKE_INSTALL_LIBDIR="$multiarch"
quiet cmake --install "$work/build-static"
libdir=$(PKG_CONFIG_PATH=$work/multiarch/$multiarch/pkgconfig pkg-config --variable=libdir lista)
[ "$libdir" = "$work/multiarch/$multiarch" ] ||
  fail "pkg-config --variable=libdir lista printed $libdir, not $work/multiarch/$multiarch"
[ -f "$libdir/liblista.a" ] || fail "no liblista.a in the libdir lista.pc names, $libdir"
rm -rf "$work/build-both" "$work/build-static" "$work/build-shared"

for prefix in both static shared both-a both-b; do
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
  if [ "${kinds[*]}" != shared ]; then
    quiet "$src/tests/check_exports.sh" static "$dir/lib/liblista.a" "${functions[@]}"
  fi

  step "$prefix: find_package twice, each target, the examples, the components"
  build=$dir-consumer
  cmake_with -S "$consumer" -B "$build" -DCMAKE_PREFIX_PATH="$dir"
  quiet cmake --build "$build"
  default=static
  [ "$has_shared" = yes ] && default=shared
  expect "$build/examples/exemplo_c" "$data/exemplo_c.txt"
  expect "$build/examples/exemplo_cpp" "$data/exemplo_cpp.txt"
  links "$build/examples/exemplo_c" "$default" "$dir"
  links "$build/examples/exemplo_cpp" "$default" "$dir"
  if [ "$default" = static ]; then
    # In a project of C and C++, the C example is linked by the C compiler and needs only libc.
    link=$(cat "$build/examples/CMakeFiles/exemplo_c.dir/link.txt")
    [ "${link%% *}" = "$cc" ] ||
      fail "exemplo_c is linked by ${link%% *}, not by the C compiler $cc"
    [ "$(needed "$build/examples/exemplo_c")" = "libc.so.6 " ] ||
      fail "exemplo_c needs $(needed "$build/examples/exemplo_c")"
  fi
  expect "$build/lista_c" "$data/exemplo_c.txt"
  links "$build/lista_c" "$default" "$dir"
  components=""
  for kind in static shared; do
    program=$build/lista_${kind}_c
    case " ${kinds[*]} " in
      *" $kind "*)
        components+="$kind=1"$'\n'
        [ -x "$program" ] || { fail "no target lista::lista_$kind"; continue; }
        expect "$program" "$data/exemplo_c.txt"
        links "$program" "$kind" "$dir"
        ;;
      *)
        components+="$kind=0"$'\n'
        [ ! -e "$program" ] || fail "a target lista::lista_$kind without its library"
        ;;
    esac
  done
  [ "$(cat "$build/components.txt")" = "${components%$'\n'}" ] ||
    fail "COMPONENTS found $(tr '\n' ' ' <"$build/components.txt"), expected" \
      "$(echo "$components" | tr '\n' ' ')"
  rm -rf "$build"
done

# pkg-config in the prefixes whose configuration named them (a pkg-config file names the prefix
# it was configured for): -llista finds the shared library when both kinds are there, and
# --static does not change that, as the archive needs no other library; -static links the archive
# into a program that needs no shared library at all.
for prefix in both static shared; do
  dir=$work/$prefix
  step "$prefix: pkg-config --cflags --libs lista"
  export PKG_CONFIG_PATH="$dir/lib/pkgconfig"
  [ "$(pkg-config --modversion lista)" = "$version" ] ||
    fail "pkg-config reports version $(pkg-config --modversion lista)"
  [ "$(pkg-config --variable=libdir lista)" = "$dir/lib" ] ||
    fail "pkg-config --variable=libdir lista printed $(pkg-config --variable=libdir lista)"
  [ "$(pkg-config --static --libs lista)" = "$(pkg-config --libs lista)" ] ||
    fail "pkg-config --static --libs lista differs: $(pkg-config --static --libs lista)"
  # shellcheck disable=SC2046  # the flags are meant to split into words
  quiet "$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$src/examples/exemplo.c" \
    $(pkg-config --cflags --libs lista) -o "$dir-pc-c"
  # shellcheck disable=SC2046
  quiet "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror "$src/examples/exemplo.cpp" \
    $(pkg-config --cflags --libs lista) -o "$dir-pc-cpp"
  if [ "$prefix" != shared ]; then
    # shellcheck disable=SC2046
    quiet "$cc" -std=c99 -static "$src/examples/exemplo.c" \
      $(pkg-config --static --cflags --libs lista) -o "$dir-pc-static"
    [ -z "$(needed "$dir-pc-static")" ] ||
      fail "the static program needs $(needed "$dir-pc-static")"
    expect "$dir-pc-static" "$data/exemplo_c.txt"
    # The archive beside the shared library, named for the linker: a program that needs libc.
    # shellcheck disable=SC2046
    quiet "$cc" -std=c99 "$src/examples/exemplo.c" $(pkg-config --cflags lista) \
      -Wl,-Bstatic $(pkg-config --libs lista) -Wl,-Bdynamic -o "$dir-pc-archive"
    links "$dir-pc-archive" static "$dir"
    expect "$dir-pc-archive" "$data/exemplo_c.txt"
  fi
  if [ "$prefix" != static ]; then
    export LD_LIBRARY_PATH="$dir/lib"
    links "$dir-pc-c" shared "$dir"
    links "$dir-pc-cpp" shared "$dir"
  fi
  expect "$dir-pc-c" "$data/exemplo_c.txt"
  expect "$dir-pc-cpp" "$data/exemplo_cpp.txt"
  unset LD_LIBRARY_PATH PKG_CONFIG_PATH
done

step "the package's version: requests and ranges"
IFS=. read -r major minor _ <<<"$version"
# request | found (1) or refused (0): every version of the soname's series up to this one is
# satisfied, nothing newer; a range likewise, when this version lies in it.
requests=(
  "$major|1" "$major.0|1" "$major.$minor|1" "$version|1" "$major.$minor.99|0"
  "$major.$((minor + 1))|0" "$((major + 1)).0|0" "$((major + 1))|0"
  "$major.0...<$((major + 1)).0|1" "$major.0...$version|1" "$major.0...<$version|0"
  "$major.$((minor + 1))...<$((major + 1)).0|0" "$version...$((major + 1))|1"
)
for ((older = 0; older < minor; older++)); do requests+=("$major.$older|1"); done
mkdir -p "$work/versions"
{
  echo "cmake_minimum_required(VERSION 3.19)"
  echo "project(versions NONE)"
  echo "set(found \"\")"
  for entry in "${requests[@]}"; do
    echo "unset(lista_DIR CACHE)"
    echo "find_package(lista ${entry%|*} CONFIG QUIET)"
    echo "if(lista_FOUND)"
    printf '  string(APPEND found "%s|1\\n")\n' "${entry%|*}"
    echo "else()"
    printf '  string(APPEND found "%s|0\\n")\n' "${entry%|*}"
    echo "endif()"
  done
  echo "file(WRITE \"\${CMAKE_BINARY_DIR}/found.txt\" \"\${found}\")"
} >"$work/versions/CMakeLists.txt"
quiet cmake -S "$work/versions" -B "$work/versions/build" -DCMAKE_PREFIX_PATH="$work/both"
if ! diff <(printf '%s\n' "${requests[@]}") "$work/versions/build/found.txt" >"$work/diff"; then
  fail "find_package(lista REQUEST) gave (>) where it should give (<), 1 found, 0 refused:"
  grep '^[<>]' "$work/diff"
fi
echo "$version: $(tr '\n' ' ' <"$work/versions/build/found.txt")"

# The parent projects. plain: lista::lista and the alias of its kind; its option builds the
# demonstration. manners: a parent with its own target lista_demo and include(CTest) that installs
# its program, which must run from the install tree, with nothing of lista installed but the
# shared library's runtime part.
parent=$work/parent
parent_project "$parent" "add_executable(exemplo_kind \"$src/examples/exemplo.c\")" \
  "target_link_libraries(exemplo_kind PRIVATE lista::lista_\${KIND})"
manners=$work/manners
parent_project "$manners" "include(CTest)" "include(GNUInstallDirs)" \
  "set(CMAKE_INSTALL_RPATH \"\\\$ORIGIN/../\${CMAKE_INSTALL_LIBDIR}\")" \
  "add_executable(lista_demo \"$src/examples/exemplo.c\")" \
  "target_link_libraries(lista_demo PRIVATE lista::lista)" \
  "install(TARGETS lista_demo)"
for route in subdirectory fetchcontent; do
  for kind in static shared; do
    shared=OFF
    [ "$kind" = shared ] && shared=ON
    step "$kind through $route: only the library, the rest on request"
    dir=$work/$route-$kind
    cmake_with -S "$parent" -B "$dir" -DROUTE=$route -DBUILD_SHARED_LIBS=$shared -DKIND=$kind
    quiet cmake --build "$dir"
    expect "$dir/exemplo_c" "$data/exemplo_c.txt"
    expect "$dir/exemplo_kind" "$data/exemplo_c.txt"
    lista_dir=$(dirname "$(find "$dir" -name 'lista.map' | head -1)")
    [ -d "$lista_dir" ] || die "no build folder of lista in $dir"
    [ ! -e "$lista_dir/lista_demo" ] || fail "the demonstration was built without being asked for"
    [ ! -e "$lista_dir/tests" ] || fail "the tests were configured"
    if [ "$kind" = shared ]; then
      [ ! -e "$lista_dir/liblista.a" ] || fail "the static library was built too"
      case " $(needed "$dir/exemplo_c")" in
        *" liblista.so.$soversion "*) ;;
        *) fail "exemplo_c does not need liblista.so.$soversion" ;;
      esac
    else
      if compgen -G "$lista_dir/liblista.so*" >/dev/null; then
        fail "the shared library was built too"
      fi
      links "$dir/exemplo_c" static "$dir"
    fi
    cmake_with -S "$parent" -B "$dir" -DLISTA_BUILD_DEMO=ON
    quiet cmake --build "$dir"
    [ -x "$lista_dir/lista_demo" ] || fail "LISTA_BUILD_DEMO=ON did not build the demonstration"
    rm -rf "$dir"

    step "$kind through $route: a parent's own lista_demo, CTest, its install"
    dir=$work/$route-$kind-manners
    cmake_with -S "$manners" -B "$dir" -DROUTE=$route -DBUILD_SHARED_LIBS=$shared
    quiet cmake --build "$dir"
    lista_dir=$(dirname "$(find "$dir" -name 'lista.map' | head -1)")
    [ ! -e "$lista_dir/tests" ] || fail "a parent's include(CTest) configured lista's tests"
    quiet cmake --install "$dir" --prefix "$dir-installed"
    libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$dir/CMakeCache.txt")
    installed=$(files "$dir-installed")
    wanted="bin/lista_demo"
    if [ "$kind" = shared ]; then
      wanted=$(printf '%s\n' "$wanted" "$libdir/liblista.so.$soversion" \
        "$libdir/liblista.so.$version" | sort)
    fi
    [ "$installed" = "$wanted" ] ||
      fail "the parent's install holds:" "$(echo "$installed" | tr '\n' ' ')"
    rm -rf "$dir"
    expect "$dir-installed/bin/lista_demo" "$data/exemplo_c.txt"
  done
done

[ "$failures" -eq 0 ] && echo "the static and the shared library, from one tree and side by side," \
  "build and run from an installed package, pkg-config, add_subdirectory and FetchContent"
finish
