#!/usr/bin/env bash
# Packages the source tree as a Debian package with the simplest rules (dh $@ --buildsystem=cmake)
# and no file in debian/ but control, rules, changelog, copyright, source/format, the symbols file
# and the two .install files, and runs debhelper's own steps up to dh_missing: every file the
# install puts into debian/tmp must go into a package (dh_missing fails on any other), each
# package holds what its .install file names, and the shared library's symbols are exactly those
# of the symbols file. The tests are left out of this build (-DBUILD_TESTING=OFF): they install
# nothing, and building them would only cost time. The build is also the one without any tool of
# the tests: their tools are hidden from PATH and from CMake's search of the system folders (so
# GoogleTest cannot be found either), and the library, the demonstration, which must print its
# transcript, and no test are built.
#   check_debian.sh SOURCE_DIR C_COMPILER CXX_COMPILER VERSION SOVERSION FUNCTION...
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 version=$4 soversion=$5
shift 5
functions=("$@")

tree=$work/lista-$version
mkdir -p "$tree/debian/source"
tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$tree" ||
  die "cannot copy $src"
cd "$tree" || die "no $tree"
cat >debian/control <<'CONTROL'
Source: lista
Section: libs
Priority: optional
Maintainer: lista <lista@localhost>
Build-Depends: debhelper-compat (= 13), cmake, libgtest-dev <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: liblista0
Architecture: any
Multi-Arch: same
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: keyed list of fixed capacity holding copies of records
 The shared library.

Package: liblista-dev
Section: libdevel
Architecture: any
Multi-Arch: same
Depends: liblista0 (= ${binary:Version}), ${misc:Depends}
Description: keyed list of fixed capacity holding copies of records - development files
 The header, the static archive, the CMake package, lista.pc, the manual.
CONTROL
printf '#!/usr/bin/make -f\n%%:\n\tdh $@ --buildsystem=cmake\n' >debian/rules
chmod +x debian/rules
cat >debian/changelog <<CHANGELOG
lista ($version-1) unstable; urgency=medium

  * Release $version.

 -- lista <lista@localhost>  Sat, 02 Jan 2027 00:00:00 +0000
CHANGELOG
{
  echo "Upstream-Name: lista"
  echo
  echo "Files: *"
  echo "License: MIT"
  sed 's/^$/./; s/^/ /' LICENSE
} >debian/copyright
echo "3.0 (quilt)" >debian/source/format
{
  echo "liblista.so.$soversion liblista$soversion #MINVER#"
  for symbol in "LISTA_$soversion" "${functions[@]}"; do
    echo " $symbol@LISTA_$soversion $version"
  done
} >"debian/liblista$soversion.symbols"
echo "usr/lib/*/liblista.so.$soversion*" >"debian/liblista$soversion.install"
printf '%s\n' usr/include/lista.h "usr/lib/*/liblista.a" "usr/lib/*/liblista.so" \
  "usr/lib/*/cmake/lista" "usr/lib/*/pkgconfig/lista.pc" usr/share/man/man3 \
  >debian/liblista-dev.install

export DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-2}" CC=$cc CXX=$cxx
path_without "$work/bin" "${optional_tools[@]}"
run() {
  PATH=$work/bin "$@" >"$work/log" 2>&1 && return
  local status=$?
  cat "$work/log"
  die "$* failed (status $status)"
}
run dh_auto_configure --buildsystem=cmake -- -DBUILD_TESTING=OFF \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
run dh_auto_build --buildsystem=cmake
build=$(find . -maxdepth 1 -name 'obj-*' -type d)
[ -f "$build/CMakeCache.txt" ] || die "no build folder of dh_auto_configure: $build"
"$build/lista_demo" >"$work/demo.out" 2>&1 &&
  cmp -s "$work/demo.out" "$src/tests/data/transcript.txt" ||
  fail "the demonstration built without the tests' tools does not print its transcript"
[ -f "$build/liblista.a" ] || fail "no liblista.a was built"
[ ! -e "$build/tests" ] || fail "-DBUILD_TESTING=OFF still configured the tests"
echo "with the tests off and their tools hidden: the library and the demonstration build," \
  "the demonstration runs"
run dh_auto_install --buildsystem=cmake
run dh_install
run dh_missing
echo "dh_missing: every installed file is in a package"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
files() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }
expected=$(printf '%s\n' "usr/lib/$multiarch/liblista.so.$soversion" \
  "usr/lib/$multiarch/liblista.so.$version")
[ "$(files "debian/liblista$soversion")" = "$expected" ] ||
  fail "liblista$soversion holds:" "$(files "debian/liblista$soversion" | tr '\n' ' ')"
for f in usr/include/lista.h "usr/lib/$multiarch/liblista.a" "usr/lib/$multiarch/liblista.so" \
  "usr/lib/$multiarch/cmake/lista/listaConfig.cmake" "usr/lib/$multiarch/pkgconfig/lista.pc" \
  usr/share/man/man3/lista.3; do
  [ -e "debian/liblista-dev/$f" ] || [ -L "debian/liblista-dev/$f" ] || fail "liblista-dev lacks $f"
done
# Symbols check level 4: any symbol added or lost against the symbols file fails.
run dh_makeshlibs -- -c4
echo "dh_makeshlibs: the library's symbols are the symbols file's"
[ ! -e debian/tmp/usr/share/doc ] ||
  fail "the install wrote documents: $(files debian/tmp/usr/share/doc)"
[ "$failures" -eq 0 ] && echo "the simplest Debian rules package every installed file"
finish
