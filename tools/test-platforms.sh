#!/usr/bin/env bash
# Cross-builds the library, the demonstration and the tests for other platforms and runs every
# test there under an emulator: qemu-user for Linux on i686, aarch64 and s390x (big-endian), wine
# for 64-bit Windows. Each build is the preset platform-NAME of CMakePresets.json (Debug, warnings
# as errors, in build/platform-NAME); ctest runs each test program through the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR.
#   tools/test-platforms.sh [NAME...]     NAME: i686 aarch64 s390x windows (default: all four)
# Ends with one line per platform and an overall verdict; exits 0 when every platform passed.
set -u
cd "$(dirname "$0")/.." || exit 1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Run from make, the builds' own make must not take its flags or print directories.
unset MAKEFLAGS MFLAGS MAKELEVEL

all=(i686 aarch64 s390x windows)
platforms=("$@")
[ ${#platforms[@]} -eq 0 ] && platforms=("${all[@]}")
for name in "${platforms[@]}"; do
  case " ${all[*]} " in
    *" $name "*) ;;
    *) echo "test-platforms: unknown platform '$name' (known: ${all[*]})" >&2; exit 2 ;;
  esac
done

# What no cross build has: these builds need clang's runtimes for the host.
host_only="the sanitizer and fuzz builds (clang's runtimes: host only)"

summary=() failed=()
for name in "${platforms[@]}"; do
  dir=build/platform-$name log=build/platform-$name.log
  mkdir -p build
  echo "== $name: configure and build in $dir (log: $log)"
  start=$SECONDS
  if ! cmake --preset "platform-$name" >"$log" 2>&1 ||
    ! cmake --build --preset "platform-$name" -j"$jobs" >>"$log" 2>&1; then
    tail -40 "$log"
    summary+=("$name: FAILED to build (see $log)")
    failed+=("$name")
    continue
  fi
  echo "== $name: the tests run under the emulator, e.g.:"
  ctest --test-dir "$dir" -N -V -R '^c_client$' | sed -n 's/^.*Test command: /   /p'
  ctest --preset "platform-$name" -j"$jobs" 2>&1 | tee "$dir/ctest.log"
  result=$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" | tail -1)
  total=$(sed -n 's/.* out of \([0-9]*\)$/\1/p' <<<"$result")
  bad=$(sed -n 's/.*, \([0-9]*\) tests\{0,1\} failed.*/\1/p' <<<"$result")
  skipped=$(awk 'NR > 1 { printf ", " } { printf "%s", $0 }' "$dir/skipped-tests.txt")
  skipped="${skipped:+$skipped, }$host_only"
  took="$((SECONDS - start)) s"
  if [ -n "$total" ] && [ "$total" -gt 0 ] && [ "$bad" = 0 ]; then
    summary+=("$name: $total tests passed in $took; skipped: $skipped")
  else
    summary+=("$name: FAILED, ${bad:-?} of ${total:-?} tests failed in $took (see $dir/ctest.log)")
    failed+=("$name")
  fi
done

echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -eq 0 ]; then
  echo "test-platforms: passed (${platforms[*]})"
else
  echo "test-platforms: FAILED on ${failed[*]}"
  exit 1
fi
