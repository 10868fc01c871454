#!/usr/bin/env bash
# The README's Debian packaging of the last commit, built as a packager would: with the tests on,
# with DEB_BUILD_OPTIONS=nocheck and the nocheck profile (then no test configured, no GoogleTest
# looked for), dh_missing passes, liblista0 holds liblista.so.0*, liblista-dev the rest, the exports
# are the symbols file's. The rules `dh $@`, and each make target a package build may call, fail at
# once naming --buildsystem=cmake, build nothing, call no installer. Writes only in build/debian.
# shellcheck disable=SC2016 # the $ in single quotes are the stand-ins' and make's own
set -u
die() { echo "debian: $*" >&2 && exit 1; }
cd "$(dirname "$0")/.." || exit 1
out=$PWD/build/debian version=$(sed -n 's/^project(lista VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH) && [ -n "$version" ] || die "no version or arch"
tree=$out/lista-$version obj=$out/lista-$version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
rm -rf "$out" && mkdir -p "$out/tmp" "$out/bin" || die "cannot make $out"
git archive --prefix="lista-$version/" HEAD | tar -x -C "$out" || die "git archive HEAD failed"
printf '#!/bin/sh\necho "$0 $*" >>"%s"\nexit 1\n' "$out/installers" | # a package build must
  tee "$out"/bin/{apt-get,apt,sudo} >/dev/null && chmod +x "$out"/bin/* # never install a package
export TMPDIR=$out/tmp DPKG_GENSYMBOLS_CHECK_LEVEL=4 PATH=$out/bin:$PATH
mkdir "$tree/debian" "$tree/debian/source" && cd "$tree/debian" || die "cannot write debian/"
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
printf 'lista (%s-1) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' "$version" \
  "$version" "lista <lista@localhost>" "Sat, 02 Jan 2027 00:00:00 +0000" >changelog
{ printf 'Upstream-Name: lista\n\nFiles: *\nLicense: MIT\n' && sed 's/^$/./; s/^/ /' ../LICENSE; } \
  >copyright
echo "3.0 (quilt)" >source/format
{ echo "liblista.so.0 liblista0 #MINVER#" && sed -n "s/^[a-zA-Z].*/ &@LISTA_0 $version/p" \
  ../src/lista.symbols && echo " LISTA_0@LISTA_0 $version"; } >liblista0.symbols
echo "usr/lib/*/liblista.so.0*" >liblista0.install
printf '%s\n' usr/include/lista.h "usr/lib/*/liblista.a" "usr/lib/*/liblista.so" \
  "usr/lib/*/cmake/lista" "usr/lib/*/pkgconfig/lista.pc" usr/share/man/man3 >liblista-dev.install
cd "$tree" || exit 1
build() { # NAME DEB_BUILD_OPTIONS [DEB_BUILD_PROFILES]: dpkg-buildpackage, logged in NAME.log
  rm -f "$out"/*.deb && DEB_BUILD_OPTIONS=$2 DEB_BUILD_PROFILES=${3:-} dpkg-buildpackage -b -us \
    -uc -j"${JOBS:-4}" >"$out/$1.log" 2>&1; }
files() { dpkg-deb --fsys-tarfile "$out/$1"_*.deb | tar -t | grep -v '/$\|/doc/' | sort; }
packaged() { # NAME DEB_BUILD_OPTIONS [PROFILES]: the build passes, each package holds its files
  build "$@" || { tail -n 25 "$out/$1.log" && die "$1: dpkg-buildpackage failed, see $out/$1.log"; }
  [ "$(files liblista0)" = "$(printf "./usr/lib/$multiarch/liblista.so.%s\n" 0 "$version")" ] ||
    die "$1: liblista0 holds" "$(files liblista0 | tr '\n' ' ')"
  for f in include/lista.h lib/"$multiarch"/{liblista.a,liblista.so,cmake/lista/listaConfig.cmake} \
    "lib/$multiarch/pkgconfig/lista.pc" share/man/man3/lista.3.gz; do
    files liblista-dev | grep -qx "./usr/$f" || die "$1: liblista-dev lacks /usr/$f"
  done
}
printf '#!/usr/bin/make -f\n%%:\n\tdh $@ --buildsystem=cmake\n' >debian/rules
packaged tests "" && grep -q '100% tests passed' "$out/tests.log" && [ -d "$obj/tests" ] &&
  grep -qi '^gtest' "$obj/CMakeCache.txt" || die "tests: no test or GoogleTest, see $out/tests.log"
for nocheck in options profile; do
  [ $nocheck = options ] && set -- nocheck || set -- "" nocheck
  packaged "nocheck-$nocheck" "$@" && [ ! -e "$obj/tests" ] &&
    ! grep -qi gtest "$obj/CMakeCache.txt" ||
    die "nocheck-$nocheck: the tests were configured or GoogleTest looked for"
done
# The plain rules, then each make target a package build may call, from its first step (clean),
# with no .install or symbols file: a build that installed nothing would then ship empty packages.
rm debian/*.install debian/*.symbols && for target in dh make "make test" "make run"; do
  name=plain-${target// /-} && printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >debian/rules
  [ "$target" = dh ] || printf 'override_dh_auto_clean:\n\t$(MAKE)%s\n' "${target#make}" \
    >>debian/rules
  ! build "$name" nocheck || die "$name: the package build passed, see $out/$name.log"
  grep -q 'dh \$@ --buildsystem=cmake' "$out/$name.log" ||
    die "$name: no message naming --buildsystem=cmake, see $out/$name.log"
  ! ls "$out"/*.deb >/dev/null 2>&1 || die "$name: packages were built:" "$out"/*.deb
  [ ! -e "$out/installers" ] || die "$name: a package installer ran: $(cat "$out/installers")"
done
