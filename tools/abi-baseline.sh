#!/usr/bin/env bash
# Regenerates the ABI baseline abi/<soname>.abi from a fresh shared build with debug information
# (the workflow preset abi, in build/abi), in a form free of this machine's paths. Run it when
# the ABI changes on purpose (CONTRIBUTING.md says when) and commit the result with the change.
#   tools/abi-baseline.sh [ARCH]
# ARCH is the architecture the baseline is for; this machine's (uname -m) is the default and,
# for now, the only one there is a preset for.
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
arch=${1:-$(uname -m)}
if [ "$arch" != "$(uname -m)" ]; then
  echo "abi-baseline: no build for $arch (only $(uname -m))" >&2
  exit 2
fi
preset=abi
build=build/$preset
tools/check-deps.sh abi || exit 1

mkdir -p build
cmake --workflow --preset "$preset" >"$build.log" 2>&1 ||
  { cat "$build.log"; echo "abi-baseline: the build failed"; exit 1; }

lib=$(find "$build" -maxdepth 1 -name 'liblista.so.*.*.*' -type f | head -1)
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || { echo "abi-baseline: no soname in $lib"; exit 1; }
mkdir -p abi
out=abi/$soname.abi
# Parameter names and source locations are not part of the ABI; the one source path left is made
# relative to the source tree.
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --no-parameter-names \
  --drop-private-types --exported-interfaces-only --headers-dir src "$lib" |
  sed "s|path='$PWD/|path='|" >"$out.tmp" ||
  { rm -f "$out.tmp"; echo "abi-baseline: abidw failed"; exit 1; }
mv "$out.tmp" "$out"
echo "abi-baseline: wrote $out from $lib"
