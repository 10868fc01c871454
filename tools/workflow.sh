#!/usr/bin/env bash
# Runs workflow presets of CMakePresets.json one after another: each configures its build, builds
# it and, when the workflow has a test step, runs its tests. JOBS sets how many compile and test
# jobs run at once (default: the CPUs this process may use). Stops at the first that fails.
#   tools/workflow.sh [--quiet] PRESET...
# With --quiet a workflow's output goes to build/PRESET.log, shown only when it fails.
set -u
cd "$(dirname "$0")/.." || exit 1
quiet=0
if [ "${1:-}" = --quiet ]; then
  quiet=1
  shift
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
# Run from make, the builds' own make must not take its flags or jobserver, nor print directories.
unset MAKEFLAGS MFLAGS MAKELEVEL
for preset in "$@"; do
  if [ "$quiet" -eq 1 ]; then
    mkdir -p build
    cmake --workflow --preset "$preset" >"build/$preset.log" 2>&1 ||
      { cat "build/$preset.log"; echo "workflow $preset: FAILED"; exit 1; }
  else
    cmake --workflow --preset "$preset" || { echo "workflow $preset: FAILED"; exit 1; }
  fi
done
