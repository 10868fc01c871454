#!/usr/bin/env bash
# The clang static analyzer over the library, the demonstration, the tests and the benchmarks:
# scan-build runs the workflow preset analyze, whose build compiles every file anew so that the
# analyzer sees each one. A finding fails it, and its report stays in build/analyze/reports.
# JOBS sets the parallelism.
#   tools/analyze.sh
set -u
cd "$(dirname "$0")/.." || exit 1
mkdir -p build
log=build/analyze.log
if ! scan-build --use-cc=clang --use-c++=clang++ --status-bugs -o build/analyze/reports \
  cmake --workflow --preset analyze >"$log" 2>&1; then
  grep -E 'error:|warning:|scan-build' "$log" || tail -30 "$log"
  echo "analyze: FAILED (log: $log)"
  exit 1
fi
echo "analyze: the clang static analyzer found no bugs"
