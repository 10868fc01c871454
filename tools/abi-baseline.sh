#!/usr/bin/env bash
# Regenerates the ABI baseline abi/ARCHITECTURE/<soname>.abi of one architecture from a fresh
# shared build with debug information, in a form free of this machine's paths. Run it when the ABI
# changes on purpose (CONTRIBUTING.md says when) for every architecture of abi/, and commit the
# results with the change; run it for a new architecture to start checking that one.
#   tools/abi-baseline.sh [ARCHITECTURE]
# ARCHITECTURE is x86_64 (this machine, the default; the preset gcc-shared) or one of the cross
# platforms i686, aarch64, s390x (the preset platform-ARCHITECTURE-shared): the build whose
# library_abi test compares with the baseline, here without its tests, in build/abi-ARCHITECTURE.
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
arch=${1:-x86_64}
case $arch in
  x86_64) preset=gcc-shared deps=abi ;;
  i686 | aarch64 | s390x) preset=platform-$arch-shared deps="abi platforms" ;;
  *)
    echo "abi-baseline: unknown architecture '$arch' (known: x86_64 i686 aarch64 s390x)" >&2
    exit 2
    ;;
esac
for part in $deps; do tools/check-deps.sh "$part" || exit 1; done
unset MAKEFLAGS MFLAGS MAKELEVEL

build=build/abi-$arch
if ! cmake --preset "$preset" -B "$build" -DLISTA_BUILD_TESTS=OFF -DLISTA_INSTALL=OFF >/dev/null ||
  ! cmake --build "$build" --target lista -j"${JOBS:-4}" >/dev/null; then
  echo "abi-baseline: the build failed (cmake --preset $preset)"
  exit 1
fi

lib=$(find "$build" -maxdepth 1 -name 'liblista.so.*.*.*' -type f | head -1)
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || { echo "abi-baseline: no soname in $lib"; exit 1; }
mkdir -p "abi/$arch"
out=abi/$arch/$soname.abi
# Parameter names and source locations are not part of the ABI; the one source path left is made
# relative to the source tree.
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --no-parameter-names \
  --drop-private-types --exported-interfaces-only --headers-dir src "$lib" |
  sed "s|path='$PWD/|path='|" >"$out.tmp" ||
  { rm -f "$out.tmp"; echo "abi-baseline: abidw failed"; exit 1; }
mv "$out.tmp" "$out"
echo "abi-baseline: wrote $out from $lib"
