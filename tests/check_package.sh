#!/usr/bin/env bash
# Uses the library as another project would, with few configure steps: three build trees of the
# library and two parent projects make every install, and one consumer project is built against
# all of them. Two of the trees are other tests' (CTest fixtures), in TREES_DIR: readme/, where
# tests/check_doc_commands.sh ran the README's commands, and shared/, the build of
# tests/check_hidden_visibility.sh.
# - Installs: both kinds from one tree (the README's build/lib) into the prefix it was configured
#   for (the README's "$HOME/.local"), by component, and into a prefix that is then moved; the
#   static archive built as Debian's package builds it (for /usr, multiarch libdir,
#   dpkg-buildflags) and the shared library configured for /usr/local (with hidden visibility),
#   each installed with DESTDIR and with cmake --install --prefix elsewhere, alone and both into
#   one prefix in either order.
# - pkg-config under every route (the configured prefix, --prefix, DESTDIR, a moved prefix read
#   with --define-prefix, absolute install folders): a C and a C++ program built with its flags
#   alone run and link the kind they should; under /usr and /usr/local it asks for -llista alone.
# - The CMake package of every install: find_package twice in one directory, each target, the
#   examples, each COMPONENTS request (a missing kind refused with a message naming it), the
#   table of version requests (ranges, EXACT, another pointer size), and shared libraries that
#   link the installed archive under each visibility setting exporting only their own function.
# - The parents: add_subdirectory (static, the parent setting none of BUILD_SHARED_LIBS and
#   BUILD_TESTING; the 0.3.0 target name lista; its shared libraries per visibility setting, a
#   global hidden preset among them; LISTA_INSTALL=ON with absolute install folders, the
#   documents kept out of the parent's) and FetchContent (shared, under a global hidden preset
#   that leaves its exports as they are, include(CTest), its own lista_demo, installed whole and
#   by component).
#   check_package.sh SOURCE_DIR TREES_DIR C_COMPILER CXX_COMPILER VERSION SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 trees=$2 cc=$3 cxx=$4 version=$5 soversion=$6
shift 6
functions=("$@")
log=$work/log
data=$src/tests/data
multiarch=lib/$("$cc" -print-multiarch 2>/dev/null)
[ "$multiarch" != lib/ ] || multiarch=lib/x86_64-linux-gnu

step() { echo "== $*"; }
quiet() { "$@" >"$log" 2>&1 || { cat "$log"; die "$*"; }; }
expect() {  # expect PROGRAM EXPECTED_OUTPUT
  "$1" >"$work/out" || die "$1 exited with status $?"
  cmp -s "$work/out" "$2" || { echo "$1 printed:"; cat "$work/out"; die "$1: wrong output"; }
}
cmake_with() {
  quiet cmake -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@"
}
# library BUILD ARGS...: configures the library alone in BUILD and builds it.
library() {
  local build=$1
  shift
  cmake_with -S "$src" -B "$build" -DBUILD_TESTING=OFF -DLISTA_BUILD_DEMO=OFF \
    -DCMAKE_BUILD_TYPE=Release "$@"
  quiet cmake --build "$build"
}
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }
# links PROGRAM KIND LIBDIR: a shared link needs liblista.so.N, which the loader finds in LIBDIR;
# a static one needs no liblista at all.
links() {
  case $2 in
    shared)
      case " $(needed "$1")" in
        *" liblista.so.$soversion "*) ;;
        *) die "$1 does not need liblista.so.$soversion: $(needed "$1")" ;;
      esac
      ldd "$1" | grep -q "liblista.so.$soversion => $3/liblista.so.$soversion " ||
        { ldd "$1"; die "$1 does not load liblista.so.$soversion from $3"; }
      ;;
    static)
      case " $(needed "$1")" in *" liblista"*) die "$1 needs $(needed "$1")" ;; esac
      if ldd "$1" 2>&1 | grep -q liblista; then ldd "$1"; die "$1 loads a liblista"; fi
      ;;
  esac
}
# files PREFIX: the files and links under PREFIX, one a line, sorted.
files() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }
# exports_only LIBRARY: a parent's shared library exports its own function and none of lista's.
exports_only() {
  local exported
  exported=$(nm -D --defined-only "$1" | awk '{ print $3 }' | sort | tr '\n' ' ')
  [ "$exported" = "parent_conta " ] ||
    fail "${1#"$work"/} exports '$exported', not parent_conta alone"
}
# The parents' shared library: one function of its own, exported, that uses the list.
cat >"$work/parent.c" <<'C'
#include "lista.h"
__attribute__((visibility("default"))) int parent_conta(void) {
  Lista *li = criaLista(4);
  int criada = li != 0;
  liberaLista(li);
  return criada;
}
C
# parent_libraries TARGET: CMake lines for three shared libraries of parent.c linked to TARGET,
# one per visibility setting: the preset on the target, the compiler's flag, none. The plain
# parent has a fourth, parent_global, made under its global hidden preset.
parent_libraries() {
  printf '%s\n' "add_library(parent_preset SHARED \"$work/parent.c\")" \
    "set_target_properties(parent_preset PROPERTIES C_VISIBILITY_PRESET hidden)" \
    "add_library(parent_flag SHARED \"$work/parent.c\")" \
    "target_compile_options(parent_flag PRIVATE -fvisibility=hidden)" \
    "add_library(parent_none SHARED \"$work/parent.c\")"
  for library in parent_preset parent_flag parent_none; do
    echo "target_link_libraries($library PRIVATE $1)"
  done
}

# Each prefix: its folder (else $work/PREFIX), its libdir and the kinds it holds; each kind's tree.
declare -A at libdir kinds tree
step "one build tree, both kinds: the configured prefix, by component, a moved prefix"
tree[both]=$trees/readme/lista/build/lib tree[static]=$work/build-static tree[shared]=$trees/shared
at[both]=$trees/readme/home/.local
for kind in both shared; do
  [ -f "${tree[$kind]}/cmake_install.cmake" ] || die "no build tree ${tree[$kind]}: run by ctest"
done
libdir[both]=${at[both]}/lib kinds[both]="static shared"
for component in Runtime Development; do
  quiet cmake --install "${tree[both]}" --component "$component" --prefix "$work/$component"
done
runtime=$(files "$work/Runtime")
expected=$(printf '%s\n' "lib/liblista.so.$soversion" "lib/liblista.so.$version")
[ "$runtime" = "$expected" ] || fail "the Runtime component holds:" "$runtime"
development=$(files "$work/Development")
case $'\n'"$development"$'\n' in
  *$'\n'lib/liblista.so.$soversion$'\n'* | *$'\n'lib/liblista.so.$version$'\n'*)
    fail "the Development component holds the runtime library" ;;
esac
[ "$(printf '%s\n' "$runtime" "$development" | sort)" = "$(files "${at[both]}")" ] ||
  fail "the Runtime and the Development components together are not the whole install"
quiet cmake --install "${tree[both]}" --prefix "$work/before-move"
mv "$work/before-move" "$work/moved"
libdir[moved]=$work/moved/lib kinds[moved]="static shared"

# Debian's build: CMAKE_BUILD_TYPE=None, its compiler flags, /usr and a multiarch libdir.
step "the static archive as Debian builds it, for /usr: DESTDIR, and --prefix elsewhere"
debian_flags=-O2
command -v dpkg-buildflags >/dev/null && debian_flags=$(dpkg-buildflags --get CXXFLAGS)
library "$work/build-static" -DBUILD_SHARED_LIBS=off -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="$multiarch" \
  -DCMAKE_CXX_FLAGS="$debian_flags" -DCMAKE_C_FLAGS="$debian_flags"
step "the shared library configured for /usr/local: DESTDIR, and --prefix elsewhere"
for kind in static shared; do
  quiet cmake --install "${tree[$kind]}" --prefix "$work/$kind"
  libdir[$kind]=$work/$kind/$multiarch kinds[$kind]=$kind
done
for kind in static shared; do
  quiet cmake --install "${tree[$kind]}" --prefix "$work/both-a"
done
for kind in shared static; do
  quiet cmake --install "${tree[$kind]}" --prefix "$work/both-b"
done
for prefix in both-a both-b; do
  libdir[$prefix]=$work/$prefix/$multiarch kinds[$prefix]="static shared"
done
# DESTDIR into a staging folder, then unpacked into its prefix, as a package manager would.
DESTDIR=$work/stage quiet cmake --install "${tree[shared]}" --prefix "$work/unpacked"
mv "$work/stage$work/unpacked" "$work/unpacked"
libdir[unpacked]=$work/unpacked/$multiarch kinds[unpacked]=shared

step "installed under /usr and /usr/local, pkg-config asks for -llista alone"
for entry in "static|/usr" "shared|/usr/local"; do
  IFS='|' read -r kind system <<<"$entry"
  stage=$work/stage-$kind
  DESTDIR=$stage quiet cmake --install "${tree[$kind]}"
  pc=$stage$system/$multiarch/pkgconfig/lista.pc
  [ -f "$pc" ] || die "$system: no $pc installed"
  cflags=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --cflags lista | sed "s/ *$//")
  libs=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --libs lista | sed "s/ *$//")
  [ "$cflags" = "" ] ||
    fail "$system: pkg-config --cflags lista printed '$cflags', expected nothing"
  [ "$libs" = "-llista" ] || fail "$system: pkg-config --libs lista printed '$libs', not -llista"
  # libdir is the folder the library went to, a multiarch one.
  library=$(find "$stage" -name liblista.a -o -name "liblista.so.$soversion" | head -1)
  dir=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --variable=libdir lista)
  [ "$stage$dir" = "${library%/*}" ] ||
    fail "$system: pkg-config --variable=libdir lista printed $dir; the library is $library"
  echo "$system: --cflags '$cflags', --libs '$libs', libdir $dir"
done
rm -rf "$work/build-static"

# The parents. plain: add_subdirectory, sets neither BUILD_SHARED_LIBS nor BUILD_TESTING; links
# the target lista as a parent of 0.3.0 did, has shared libraries per visibility setting and
# documents of its own, and installs lista with absolute install folders. manners: FetchContent,
# a shared library, its own target lista_demo and include(CTest); it installs its program, which
# must run from the install tree with nothing of lista but the shared library's runtime part.
# Each adds lista under a global hidden preset (the plain one unsets it after its library
# parent_global, so that its other libraries have the settings they are named for).
hidden_preset=("set(CMAKE_C_VISIBILITY_PRESET hidden)" "set(CMAKE_CXX_VISIBILITY_PRESET hidden)"
  "set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)")
step "add_subdirectory, static: the library alone, the 0.3.0 target, exports, documents"
parent=$work/plain
parent_project "$parent" "set(CMAKE_POSITION_INDEPENDENT_CODE ON)" "include(GNUInstallDirs)" \
  "${hidden_preset[@]}" "add_library(parent_global SHARED \"$work/parent.c\")" \
  "target_link_libraries(parent_global PRIVATE lista::lista_static)"
{
  echo "unset(CMAKE_C_VISIBILITY_PRESET)"
  echo "unset(CMAKE_CXX_VISIBILITY_PRESET)"
  echo "unset(CMAKE_VISIBILITY_INLINES_HIDDEN)"
  echo "add_executable(exemplo_030 \"$src/examples/exemplo.c\")"
  echo "target_link_libraries(exemplo_030 PRIVATE lista)"
  echo "get_target_property(type lista TYPE)"
  echo "file(WRITE \"\${CMAKE_BINARY_DIR}/lista-type.txt\" \"\${type}\")"
  parent_libraries lista
  echo "install(FILES \"$src/LICENSE\" DESTINATION \${CMAKE_INSTALL_DOCDIR})"
} >>"$parent/CMakeLists.txt"
dir=$work/plain-build
libdir[plain]=$work/plain-lib kinds[plain]=static
cmake_with -S "$parent" -B "$dir" -DLISTA_INSTALL=ON -DLISTA_INSTALL_DOCS=ON \
  -DLISTA_BUILD_DEMO=ON -DCMAKE_INSTALL_PREFIX="$work/plain" \
  -DCMAKE_INSTALL_LIBDIR="${libdir[plain]}" -DCMAKE_INSTALL_INCLUDEDIR="$work/plain-include"
quiet cmake --build "$dir"
expect "$dir/exemplo_c" "$data/exemplo_c.txt"
expect "$dir/exemplo_030" "$data/exemplo_c.txt"
[ "$(cat "$dir/lista-type.txt")" = STATIC_LIBRARY ] ||
  fail "the target lista is a $(cat "$dir/lista-type.txt"), not the static library"
[ ! -e "$dir/lista/tests" ] || fail "the tests were configured"
[ -x "$dir/lista/lista_demo" ] || fail "LISTA_BUILD_DEMO=ON did not build the demonstration"
if compgen -G "$dir/lista/liblista.so*" >/dev/null; then fail "the shared library was built too"; fi
links "$dir/exemplo_c" static -
for library in parent_global parent_preset parent_flag parent_none; do
  exports_only "$dir/lib$library.so"
done
quiet cmake --install "$dir"
[ "$(files "$work/plain/share/doc/parent")" = LICENSE ] ||
  fail "the parent's documents folder holds: $(files "$work/plain/share/doc/parent" | tr '\n' ' ')"
[ "$(files "$work/plain/share/doc/lista")" = "$(printf '%s\n' CHANGELOG.md LICENSE README.md)" ] ||
  fail "lista's documents folder holds: $(files "$work/plain/share/doc/lista" | tr '\n' ' ')"
[ -f "$work/plain-include/lista.h" ] || fail "lista.h is not in the absolute include folder"
rm -rf "$dir"

manners=$work/manners
parent_project "$manners" "include(CTest)" "include(GNUInstallDirs)" "${hidden_preset[@]}" \
  "set(CMAKE_INSTALL_RPATH \"\\\$ORIGIN/../\${CMAKE_INSTALL_LIBDIR}\")" \
  "add_executable(lista_demo \"$src/examples/exemplo.c\")" \
  "target_link_libraries(lista_demo PRIVATE lista)" "install(TARGETS lista_demo COMPONENT Runtime)"
printf '%s\n' "get_target_property(type lista TYPE)" \
  "file(WRITE \"\${CMAKE_BINARY_DIR}/lista-type.txt\" \"\${type}\")" >>"$manners/CMakeLists.txt"
step "FetchContent, shared, hidden: exports, its own lista_demo, CTest, install by component"
dir=$work/manners-build
# Disconnected, as debhelper configures: the sources are there, and no sub-build fetches them.
cmake_with -S "$manners" -B "$dir" -DROUTE=fetchcontent -DBUILD_SHARED_LIBS=yes \
  -DFETCHCONTENT_FULLY_DISCONNECTED=ON
[ ! -e "$dir/_deps/lista-subbuild" ] || fail "FetchContent ran a sub-build"
quiet cmake --build "$dir"
lista_dir=$(dirname "$(find "$dir" -name 'lista.map' | head -1)")
[ -d "$lista_dir" ] || die "no build folder of lista in $dir"
[ ! -e "$lista_dir/tests" ] || fail "a parent's include(CTest) configured lista's tests"
[ ! -e "$lista_dir/liblista.a" ] || fail "the static library was built too"
quiet "$src/tests/check_exports.sh" shared "$lista_dir/liblista.so.$version" \
  "liblista.so.$soversion" "LISTA_$soversion" "${functions[@]}"
expect "$dir/exemplo_c" "$data/exemplo_c.txt"
[ "$(cat "$dir/lista-type.txt")" = SHARED_LIBRARY ] ||
  fail "the target lista is a $(cat "$dir/lista-type.txt"), not the shared library"
case " $(needed "$dir/lista_demo")" in
  *" liblista.so.$soversion "*) ;;
  *) fail "the parent's lista_demo does not need liblista.so.$soversion" ;;
esac
quiet cmake --install "$dir" --prefix "$dir-whole"
quiet cmake --install "$dir" --prefix "$dir-runtime" --component Runtime
parent_libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$dir/CMakeCache.txt")
wanted=$(printf '%s\n' bin/lista_demo "$parent_libdir/liblista.so.$soversion" \
  "$parent_libdir/liblista.so.$version" | sort)
for installed in whole runtime; do
  [ "$(files "$dir-$installed")" = "$wanted" ] ||
    fail "the parent's $installed install holds:" "$(files "$dir-$installed" | tr '\n' ' ')"
done
rm -rf "$dir"
expect "$dir-runtime/bin/lista_demo" "$data/exemplo_c.txt"

# The consumer: a folder per prefix, each finding the package there (twice: the second find
# must change nothing), linking the C example to each target it offers, building the examples as
# shipped, and writing what each COMPONENTS request finds to components.txt. In the static
# archive's folder, the parent's three shared libraries link it. Last, the version requests.
step "the consumer: every prefix's package, its targets, components and versions"
consumer=$work/consumer
mkdir -p "$consumer"
{
  echo "cmake_minimum_required(VERSION 3.19)"
  echo "project(consumer LANGUAGES C CXX)"
  for prefix in both static shared both-a both-b moved plain; do
    echo "add_subdirectory($prefix)"
    mkdir -p "$consumer/$prefix"
    {
      echo "unset(lista_DIR CACHE)"
      echo "set(lista_DIR \"${libdir[$prefix]}/cmake/lista\")"
      echo "find_package(lista CONFIG REQUIRED)"
      echo "find_package(lista CONFIG REQUIRED)"
      echo "set(name $prefix)"
      [ "$prefix" != static ] || echo "add_subdirectory(\"\${EXAMPLES}\" examples)"
      cat <<'CMAKE'
foreach(target lista lista_static lista_shared)
  if(TARGET lista::${target})
    add_executable(${name}_${target}_c "${EXAMPLES}/exemplo.c")
    target_link_libraries(${name}_${target}_c PRIVATE lista::${target})
  endif()
endforeach()
add_executable(${name}_lista_cpp "${EXAMPLES}/exemplo.cpp")
target_link_libraries(${name}_lista_cpp PRIVATE lista::lista)
set(found "")
foreach(kind static shared)
  find_package(lista CONFIG QUIET COMPONENTS ${kind})
  string(APPEND found "${kind}=${lista_FOUND} ${lista_NOT_FOUND_MESSAGE}\n")
endforeach()
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/components.txt" "${found}")
CMAKE
      [ "$prefix" != static ] || parent_libraries lista::lista_static
    } >"$consumer/$prefix/CMakeLists.txt"
  done
  echo "add_subdirectory(versions)"
} >"$consumer/CMakeLists.txt"

# The version requests: REQUEST|FOUND, 1 found, 0 refused. Every version of the soname's series
# up to this one is satisfied, nothing newer; a range likewise, when this version lies in it;
# EXACT this version alone; "bits N" asks from a build whose pointers have N bits.
IFS=. read -r major minor patch <<<"$version"
bits=$(($(getconf LONG_BIT) == 64 ? 32 : 64))
requests=(
  "$major|1" "$major.0|1" "$major.$minor|1" "$version|1" "$major.$minor.99|0"
  "$major.$((minor + 1))|0" "$((major + 1)).0|0" "$((major + 1))|0"
  "$major.0...<$((major + 1)).0|1" "$major.0...$version|1" "$major.0...<$version|0"
  "$major.$((minor + 1))...<$((major + 1)).0|0" "$version...$((major + 1))|1"
  "$version EXACT|1" "$major.$minor EXACT|$((patch == 0))" "$major.$minor.$((patch + 1)) EXACT|0"
  "bits $bits $version|0" "bits $bits $major|0"
)
for ((older = 0; older < minor; older++)); do
  requests+=("$major.$older|1" "$major.$older EXACT|0")
done
mkdir -p "$consumer/versions"
{
  cat <<CMAKE
function(request)
  set(args \${ARGN})
  if(ARGV0 STREQUAL "bits")
    math(EXPR CMAKE_SIZEOF_VOID_P "\${ARGV1} / 8")
    list(REMOVE_AT args 0 1)
  endif()
  unset(lista_DIR CACHE)
  set(lista_DIR "${libdir[both]}/cmake/lista")
  find_package(lista \${args} CONFIG QUIET)
  string(REPLACE ";" " " request "\${ARGN}|0")
  if(lista_FOUND)
    string(REPLACE ";" " " request "\${ARGN}|1")
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY found "\${request}\n")
endfunction()
CMAKE
  for entry in "${requests[@]}"; do echo "request(${entry%|*})"; done
  echo "get_property(found GLOBAL PROPERTY found)"
  echo "file(WRITE \"\${CMAKE_CURRENT_BINARY_DIR}/found.txt\" \"\${found}\")"
} >"$consumer/versions/CMakeLists.txt"

build=$work/consumer-build
cmake_with -S "$consumer" -B "$build" -DEXAMPLES="$src/examples"
quiet cmake --build "$build"
if ! diff <(printf '%s\n' "${requests[@]}") "$build/versions/found.txt" >"$work/diff"; then
  fail "find_package(lista REQUEST) gave (>) where it should give (<), 1 found, 0 refused:"
  grep '^[<>]' "$work/diff"
fi
echo "$version: $(tr '\n' ' ' <"$build/versions/found.txt")"

for prefix in both static shared both-a both-b moved plain; do
  dir=${at[$prefix]:-$work/$prefix} lib=${libdir[$prefix]}
  read -r -a prefix_kinds <<<"${kinds[$prefix]}"
  step "$prefix: the installed files, the package's targets, examples and components"
  include=$dir/include
  [ "$prefix" != plain ] || include=$work/plain-include
  for f in "$include/lista.h" "$lib/cmake/lista/listaConfig.cmake" \
    "$lib/cmake/lista/listaConfigVersion.cmake" "$lib/pkgconfig/lista.pc" \
    "$dir/share/man/man3/lista.3"; do
    [ -f "$f" ] || fail "not installed: $f"
  done
  [ "$prefix" = plain ] || [ ! -e "$dir/share/doc" ] ||
    fail "the documents were installed without LISTA_INSTALL_DOCS: $(files "$dir/share/doc")"
  for kind in "${prefix_kinds[@]}"; do
    [ -f "$lib/cmake/lista/listaTargets-$kind.cmake" ] ||
      fail "not installed: $lib/cmake/lista/listaTargets-$kind.cmake"
  done
  default=static
  case " ${kinds[$prefix]} " in
    *" shared "*)
      default=shared
      if [ ! -f "$lib/liblista.so.$version" ] || [ -L "$lib/liblista.so.$version" ]; then
        fail "not installed: $lib/liblista.so.$version"
      fi
      [ "$(readlink "$lib/liblista.so.$soversion")" = "liblista.so.$version" ] ||
        fail "$lib/liblista.so.$soversion is not a link to liblista.so.$version"
      [ "$(readlink "$lib/liblista.so")" = "liblista.so.$soversion" ] ||
        fail "$lib/liblista.so is not a link to liblista.so.$soversion"
      quiet "$src/tests/check_exports.sh" shared "$lib/liblista.so.$version" \
        "liblista.so.$soversion" "LISTA_$soversion" "${functions[@]}"
      ;;
    *) if compgen -G "$lib/liblista.so*" >/dev/null; then fail "a shared library was installed"; fi
      ;;
  esac
  case " ${kinds[$prefix]} " in
    *" static "*) quiet "$src/tests/check_exports.sh" static "$lib/liblista.a" "${functions[@]}" ;;
    *) [ ! -e "$lib/liblista.a" ] || fail "a static archive was installed" ;;
  esac

  out=$build/$prefix
  if [ "$prefix" = static ]; then
    # The examples as shipped. In a project of C and C++, the C example is linked by the C
    # compiler and needs only libc.
    expect "$out/examples/exemplo_c" "$data/exemplo_c.txt"
    expect "$out/examples/exemplo_cpp" "$data/exemplo_cpp.txt"
    links "$out/examples/exemplo_cpp" static "$lib"
    link=$(cat "$out/examples/CMakeFiles/exemplo_c.dir/link.txt")
    [ "${link%% *}" = "$cc" ] ||
      fail "exemplo_c is linked by ${link%% *}, not by the C compiler $cc"
    [ "$(needed "$out/examples/exemplo_c")" = "libc.so.6 " ] ||
      fail "exemplo_c needs $(needed "$out/examples/exemplo_c")"
  fi
  expect "$out/${prefix}_lista_c" "$data/exemplo_c.txt"
  expect "$out/${prefix}_lista_cpp" "$data/exemplo_cpp.txt"
  links "$out/${prefix}_lista_c" "$default" "$lib"
  links "$out/${prefix}_lista_cpp" "$default" "$lib"
  components=""
  for kind in static shared; do
    program=$out/${prefix}_lista_${kind}_c
    case " ${kinds[$prefix]} " in
      *" $kind "*)
        components+="$kind=1 "$'\n'
        [ -x "$program" ] || { fail "no target lista::lista_$kind"; continue; }
        expect "$program" "$data/exemplo_c.txt"
        links "$program" "$kind" "$lib"
        ;;
      *)
        # Refused, with the reason: the kind asked for and the kind the prefix holds.
        components+="$kind=0 the lista package in $dir has no component $kind: it holds the"
        components+=" ${kinds[$prefix]} library (components: static, shared)"$'\n'
        [ ! -e "$program" ] || fail "a target lista::lista_$kind without its library"
        ;;
    esac
  done
  [ "$(cat "$out/components.txt")" = "${components%$'\n'}" ] ||
    fail "COMPONENTS found:" "$(cat "$out/components.txt")" "expected:" "$components"
  if [ "$prefix" = static ]; then
    for library in parent_preset parent_flag parent_none; do
      exports_only "$out/lib$library.so"
    done
  fi
done

# pkg-config under every route: the flags of its prefix; -llista finds the shared library when
# both kinds are there, and --static does not change that, as the archive needs no other library;
# -static links the archive into a program that needs no shared library at all.
for prefix in both static shared unpacked moved plain; do
  dir=$work/$prefix lib=${libdir[$prefix]}
  step "$prefix: pkg-config --cflags --libs lista"
  export PKG_CONFIG_PATH="$lib/pkgconfig"
  pc=(pkg-config)
  [ "$prefix" != moved ] || pc+=(--define-prefix)
  [ "$("${pc[@]}" --modversion lista)" = "$version" ] ||
    fail "pkg-config reports version $("${pc[@]}" --modversion lista)"
  [ "$("${pc[@]}" --variable=libdir lista)" = "$lib" ] ||
    fail "pkg-config --variable=libdir lista printed $("${pc[@]}" --variable=libdir lista)"
  [ "$("${pc[@]}" --static --libs lista)" = "$("${pc[@]}" --libs lista)" ] ||
    fail "pkg-config --static --libs lista differs: $("${pc[@]}" --static --libs lista)"
  read -r -a flags <<<"$("${pc[@]}" --cflags --libs lista)"
  quiet "$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$src/examples/exemplo.c" "${flags[@]}" \
    -o "$dir-pc-c"
  quiet "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror "$src/examples/exemplo.cpp" \
    "${flags[@]}" -o "$dir-pc-cpp"
  case " ${kinds[$prefix]} " in
    *" static "*)
      quiet "$cc" -std=c99 -static "$src/examples/exemplo.c" "${flags[@]}" -o "$dir-pc-static"
      [ -z "$(needed "$dir-pc-static")" ] ||
        fail "the static program needs $(needed "$dir-pc-static")"
      expect "$dir-pc-static" "$data/exemplo_c.txt"
      # The archive beside the shared library, named for the linker: a program that needs libc.
      read -r -a cflags <<<"$("${pc[@]}" --cflags lista)"
      read -r -a libs <<<"$("${pc[@]}" --libs lista)"
      quiet "$cc" -std=c99 "$src/examples/exemplo.c" "${cflags[@]}" -Wl,-Bstatic "${libs[@]}" \
        -Wl,-Bdynamic -o "$dir-pc-archive"
      links "$dir-pc-archive" static "$lib"
      expect "$dir-pc-archive" "$data/exemplo_c.txt"
      ;;
  esac
  case " ${kinds[$prefix]} " in
    *" shared "*)
      export LD_LIBRARY_PATH="$lib"
      links "$dir-pc-c" shared "$lib"
      links "$dir-pc-cpp" shared "$lib"
      ;;
  esac
  expect "$dir-pc-c" "$data/exemplo_c.txt"
  expect "$dir-pc-cpp" "$data/exemplo_cpp.txt"
  unset LD_LIBRARY_PATH PKG_CONFIG_PATH
done

[ "$failures" -eq 0 ] && echo "the static and the shared library install, move and build" \
  "from CMake packages, pkg-config, add_subdirectory and FetchContent"
finish
