#!/usr/bin/env bash
# Regenerates the ABI baseline abi/ARCH/<soname>.abi of one architecture from a fresh shared build
# with debug information (the workflow preset abi for this machine, abi-ARCH for a cross
# platform, in build/abi or build/abi-ARCH), in a form free of this machine's paths. Run it when
# the ABI changes on purpose (CONTRIBUTING.md says when) for every architecture in abi/, and
# commit the results with the change; run it for a new architecture to start checking that one.
#   tools/abi-baseline.sh [ARCH]
# ARCH is this machine's architecture (uname -m, the default) or one of the cross platforms
# i686, aarch64 and s390x, built as their library_abi test builds them.
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
arch=${1:-$(uname -m)}
case $arch in
  "$(uname -m)") preset=abi deps=abi ;;
  i686 | aarch64 | s390x) preset=abi-$arch deps="abi platforms" ;;
  *)
    echo "abi-baseline: no build for $arch (known: $(uname -m) i686 aarch64 s390x)" >&2
    exit 2
    ;;
esac
for part in $deps; do tools/check-deps.sh "$part" || exit 1; done
build=build/$preset

mkdir -p build
cmake --workflow --preset "$preset" >"$build.log" 2>&1 ||
  { cat "$build.log"; echo "abi-baseline: the build failed"; exit 1; }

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
