#!/usr/bin/env bash
# Regenerates the ABI baseline abi/ARCH/<soname>.abi of one architecture from a fresh shared build
# with debug information, in a form free of this machine's paths: the preset abi for this
# machine, and for a Linux platform of make test-platforms (the presets platform-NAME, NAME the
# processor's name) its preset platform-ARCH built as its library_abi test builds it, the
# shared library alone, in build/abi-ARCH. Run it when the ABI changes on purpose
# (CONTRIBUTING.md says when) for every architecture in abi/, and commit the results with the
# change; run it for a new architecture to start checking that one.
#   tools/abi-baseline.sh [ARCH]       ARCH: this machine's (uname -m, the default) or a platform
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
arch=${1:-$(uname -m)}
if [ "$arch" = "$(uname -m)" ]; then
  tools/check-deps.sh abi || exit 1
  build=build/abi
  mkdir -p build
  { cmake --preset abi && cmake --build --preset abi; } >"$build.log" 2>&1 ||
    { cat "$build.log"; echo "abi-baseline: the build failed"; exit 1; }
else
  grep -q "\"name\": \"platform-$arch\"" CMakePresets.json ||
    { echo "abi-baseline: no build for $arch (no preset platform-$arch)" >&2; exit 2; }
  tools/check-deps.sh abi "platform-$arch" || exit 1
  build=build/abi-$arch
  mkdir -p build
  { cmake --preset "platform-$arch" -B "$build" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
    -DLISTA_INSTALL=OFF && cmake --build "$build" -j"${JOBS:-$(nproc)}"; } >"$build.log" 2>&1 ||
    { cat "$build.log"; echo "abi-baseline: the build failed"; exit 1; }
  # The tests read the baseline of abi/<CMAKE_SYSTEM_PROCESSOR>/.
  processor=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
    "$build"/CMakeFiles/*/CMakeSystem.cmake | head -1)
  if [ "$processor" != "$arch" ]; then
    echo "abi-baseline: platform $arch builds for the processor '$processor'; its library_abi" \
      "test reads abi/$processor/, so only a platform named after its processor has a baseline" >&2
    exit 2
  fi
fi

lib=$(find "$build" -maxdepth 1 -name 'liblista.so.*.*.*' -type f | head -1)
[ -n "$lib" ] ||
  { echo "abi-baseline: $build has no ELF shared library (liblista.so.N.N.N)"; exit 1; }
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
