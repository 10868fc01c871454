#!/usr/bin/env bash
# The Debian packaging of the README, built from the last commit as a packager builds it: debian/
# holds control, rules (`dh $@ --buildsystem=cmake` alone), changelog, copyright, source/format,
# the symbols file and the two .install files. It checks that
#  - with the tests on, dh_missing finds every installed file packaged, liblista0 holds
#    liblista.so.0* alone, liblista-dev the rest, and the library exports the symbols file's
#    symbols exactly (check level 4);
#  - with DEB_BUILD_OPTIONS=nocheck and with the nocheck profile, the same packages are built
#    and nothing of the tests is configured or compiled, nor GoogleTest looked for;
#  - the plainest rules, `dh $@`, and the make targets called inside a package build fail at
#    once with a message naming --buildsystem=cmake, ship nothing and run no package installer.
# Run by .ci/run. Everything it writes is under build/debian; it prints only what failed.
# shellcheck disable=SC2016 # the $ in single quotes are the stand-ins' and make's own
set -u
die() {
  echo "debian: $*" >&2
  exit 1
}
cd "$(dirname "$0")/.." || exit 1
out=$PWD/build/debian
version=$(sed -n 's/^project(lista VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "no project version in CMakeLists.txt"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH) || die "dpkg-architecture failed"
tree=$out/lista-$version obj=$out/lista-$version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
rm -rf "$out" && mkdir -p "$out/tmp" "$out/bin" || die "cannot make $out"
git archive --prefix="lista-$version/" HEAD | tar -x -C "$out" || die "git archive HEAD failed"
# A package build must never install a package: these stand-ins record any call and fail.
for installer in apt-get apt sudo; do
  printf '#!/bin/sh\necho "$0 $*" >>"%s"\nexit 1\n' "$out/installers" >"$out/bin/$installer"
  chmod +x "$out/bin/$installer"
done
export TMPDIR=$out/tmp DPKG_GENSYMBOLS_CHECK_LEVEL=4 PATH=$out/bin:$PATH

mkdir -p "$tree/debian/source" && cd "$tree/debian" || die "cannot write $tree/debian"
cat >control <<'CONTROL'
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
printf 'lista (%s-1) unstable; urgency=medium\n\n  * Release %s.\n\n' "$version" "$version" \
  >changelog
echo " -- lista <lista@localhost>  Sat, 02 Jan 2027 00:00:00 +0000" >>changelog
{ printf 'Upstream-Name: lista\n\nFiles: *\nLicense: MIT\n' && sed 's/^$/./; s/^/ /' ../LICENSE; } \
  >copyright
echo "3.0 (quilt)" >source/format
{ echo "liblista.so.0 liblista0 #MINVER#" && sed -n "s/^\([a-zA-Z]\)/ \1/p" ../src/lista.symbols |
  sed "s/\$/@LISTA_0 $version/" && echo " LISTA_0@LISTA_0 $version"; } >liblista0.symbols
echo "usr/lib/*/liblista.so.0*" >liblista0.install
printf '%s\n' usr/include/lista.h "usr/lib/*/liblista.a" "usr/lib/*/liblista.so" \
  "usr/lib/*/cmake/lista" "usr/lib/*/pkgconfig/lista.pc" usr/share/man/man3 >liblista-dev.install
cd "$tree" || exit 1

rules() { printf '#!/usr/bin/make -f\n%%:\n\tdh $@%s\n' "$1" >debian/rules; }
build() { # NAME DEB_BUILD_OPTIONS [ARG...]: dpkg-buildpackage, its output in $out/NAME.log
  local name=$1 options=$2
  shift 2
  rm -f "$out"/*.deb
  DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b -j"${JOBS:-4}" "$@" \
    >"$out/$name.log" 2>&1 || die "$name: dpkg-buildpackage failed, see $out/$name.log"
}
files() { dpkg-deb --fsys-tarfile "$out/$1"_*.deb | tar -t | grep -v -e '/$' -e '^./usr/share/doc/' | sort; }
packaged() { # NAME: the two packages hold what their .install files name
  [ "$(files liblista0)" = "$(printf './usr/lib/%s/liblista.so.0%s\n' "$multiarch" "" \
    "$multiarch" ".$version")" ] || die "$1: liblista0 holds" "$(files liblista0 | tr '\n' ' ')"
  for f in include/lista.h "lib/$multiarch/"{liblista.a,liblista.so,cmake/lista/listaConfig.cmake} \
    "lib/$multiarch/pkgconfig/lista.pc" share/man/man3/lista.3; do
    files liblista-dev | grep -qx "./usr/$f" || die "$1: liblista-dev lacks /usr/$f"
  done
  ! files liblista-dev | grep -q 'liblista\.so\.' || die "$1: liblista-dev holds the runtime"
}

rules " --buildsystem=cmake"
build tests ""
grep -q '100% tests passed' "$out/tests.log" || die "tests: dh_auto_test ran no test"
[ -d "$obj/tests" ] && grep -qi '^gtest' "$obj/CMakeCache.txt" ||
  die "tests: the tests or GoogleTest were not configured"
packaged tests
for nocheck in options profile; do
  if [ $nocheck = options ]; then build nocheck-$nocheck nocheck; else build nocheck-$nocheck "" -Pnocheck; fi
  [ ! -e "$obj/tests" ] || die "nocheck-$nocheck: the tests were configured"
  ! grep -qi 'gtest' "$obj/CMakeCache.txt" || die "nocheck-$nocheck: GoogleTest was looked for"
  packaged nocheck-$nocheck
done

# The plain rules, then each make target a package build may call, from the first step (clean).
for target in dh make "make test" "make run"; do
  rules ""
  [ "$target" = dh ] || printf 'override_dh_auto_clean:\n\t$(MAKE)%s\n' "${target#make}" >>debian/rules
  name=plain-${target// /-}
  DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b >"$out/$name.log" 2>&1 &&
    die "$name: the package build passed, see $out/$name.log"
  grep -q 'dh \$@ --buildsystem=cmake' "$out/$name.log" || die "$name: no message naming" \
    "--buildsystem=cmake, see $out/$name.log"
  ! ls "$out"/*.deb >/dev/null 2>&1 || die "$name: packages were built: $(ls "$out"/*.deb)"
  [ ! -e "$out/installers" ] || die "$name: a package installer ran: $(cat "$out/installers")"
done
