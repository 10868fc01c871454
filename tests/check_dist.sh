#!/usr/bin/env bash
# Makes the release tarball twice from the source tree's last commit and checks that both are the
# same bytes, that the checksum file verifies it, and that it holds exactly the committed files
# under lista-VERSION/; then unpacks it, and configures, builds and tests the unpacked tree as a
# distribution's build would, with only cmake, the compilers and GoogleTest (the other tools
# hidden from PATH and from CMake's search of the system folders).
#   check_dist.sh SOURCE_DIR C_COMPILER CXX_COMPILER VERSION GTEST_CONFIG_DIR
# Skipped when SOURCE_DIR is not a git checkout (a tree unpacked from the tarball, say).
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 version=$4 gtest_dir=${5:-}
name=lista-$version

command -v git >/dev/null || skip "git is not installed (Debian package git)"
git -C "$src" rev-parse --verify --quiet HEAD >/dev/null 2>&1 ||
  skip "$src is not a git checkout: the tarball is made from a commit"

for copy in first second; do
  "$src/tools/dist.sh" "$work/$copy" >"$work/$copy.log" 2>&1 ||
    { cat "$work/$copy.log"; die "tools/dist.sh failed"; }
  [ -f "$work/$copy/$name.tar.gz" ] ||
    die "tools/dist.sh wrote no $name.tar.gz: $(ls "$work/$copy")"
done
cmp "$work/first/$name.tar.gz" "$work/second/$name.tar.gz" ||
  fail "two tarballs of one commit differ"
(cd "$work/first" && sha256sum --quiet -c "$name.tar.gz.sha256") ||
  fail "$name.tar.gz.sha256 does not verify the tarball"

tarball=$work/first/$name.tar.gz
# Nothing of the moment it was made: no name and no time in the gzip header (its flags, byte 3,
# without FNAME; its MTIME, bytes 4 to 7, zero), and the commit's time on every entry.
read -r -a header <<<"$(od -An -tx1 -N8 "$tarball")"
[ "${header[0]}${header[1]}" = 1f8b ] || fail "$name.tar.gz is not gzip data"
[ $((0x${header[3]} & 0x08)) -eq 0 ] || fail "the gzip header holds a file name"
[ "${header[4]}${header[5]}${header[6]}${header[7]}" = 00000000 ] ||
  fail "the gzip header holds a time"
committed=$(TZ=UTC git -C "$src" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S')
TZ=UTC tar --full-time -tvzf "$tarball" | awk '{ print $4 " " $5 }' | sort -u >"$work/times"
[ "$(cat "$work/times")" = "$committed" ] ||
  fail "the entries' times are not the commit's ($committed):" \
    "$(head -3 "$work/times" | tr '\n' ' ')"
tar -tzf "$tarball" | grep -v '/$' | sort >"$work/listed"
git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|$name/|" | sort >"$work/committed"
diff "$work/committed" "$work/listed" >"$work/diff" ||
  { head -20 "$work/diff"; fail "the tarball does not hold exactly the committed files"; }

mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" || die "cannot unpack $tarball"
tree=$work/unpacked/$name
[ -f "$tree/CMakeLists.txt" ] || die "no $name/CMakeLists.txt in the tarball"
build=$work/build
path_without "$work/bin" "${optional_tools[@]}"
# CMake's own search of the system folders would find the hidden tools; GoogleTest is then found
# through its package folder. Without one, only PATH hides them.
hide=()
[ -z "$gtest_dir" ] || hide=(-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DGTest_DIR="$gtest_dir"
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
if ! PATH=$work/bin cmake -S "$tree" -B "$build" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" "${hide[@]}" >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  die "the unpacked tree does not configure with the minimal tools"
fi
PATH=$work/bin cmake --build "$build" -j"${JOBS:-4}" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; die "the unpacked tree does not build"; }
# The configure check is left out: it hides the same tools again, and is run from the source tree.
PATH=$work/bin ctest --test-dir "$build" -j"${JOBS:-4}" --output-on-failure \
  -E '^plain_configure_without_test_tools$' >"$work/ctest.log" 2>&1 ||
  { tail -60 "$work/ctest.log"; die "the unpacked tree's tests fail"; }
"$src/tools/ctest-skips.sh" <"$work/ctest.log" >"$work/skips"
sed 's/^/  skipped: /' "$work/skips"
# The hidden tools were not found: their tests were skipped, not run.
grep -q ': demo_valgrind (valgrind missing' "$work/skips" ||
  fail "the unpacked tree's build found valgrind, which was hidden"
grep -E '^[0-9]+% tests passed' "$work/ctest.log"
[ "$failures" -eq 0 ] &&
  echo "$name.tar.gz: the same bytes twice, the committed files, builds and passes"
finish
