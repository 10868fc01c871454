#!/usr/bin/env bash
# The clang static analyzer over the library, the demonstration, the tests and the benchmarks:
# scan-build wraps the configuration and the build of the preset analyze, whose build compiles
# every file anew so that the analyzer sees each one, as two commands, each status checked. A
# finding fails it, and its report stays in build/analyze/reports. JOBS sets the parallelism.
#   tools/analyze.sh
set -u
cd "$(dirname "$0")/.." || exit 1
scan=(scan-build --use-cc=clang '--use-c++=clang++' -o build/analyze/reports)
"${scan[@]}" cmake --preset analyze || exit 1
"${scan[@]}" --status-bugs cmake --build --preset analyze || { echo "analyze: FAILED"; exit 1; }
