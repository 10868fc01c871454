#!/usr/bin/env bash
# Line and branch coverage of src/ by the whole test suite, from clang's source-based coverage:
# the preset coverage configures, builds and runs the tests, each writing its profile to
# build/coverage/profiles, and llvm-cov reports on the merged profiles. Measured on the code as
# released (the preset defines NDEBUG), without the debug builds' self-check of the list, whose
# failure branches only a broken list can take; the self-check's own tests break lists on purpose
# and run in the debug builds. JOBS sets the parallelism.
#   tools/coverage.sh
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
build=build/coverage
rm -rf "$build/profiles"
cmake --preset coverage && cmake --build --preset coverage && ctest --preset coverage || exit 1
llvm-profdata merge -sparse -o "$build/all.profdata" "$build"/profiles/*.profraw || exit 1
llvm-cov report -instr-profile="$build/all.profdata" "$build/tests/lista_tests" \
  -object="$build/lista_demo" -object="$build/tests/lista_demo_alloc_fail" \
  -object="$build/tests/lista_c_client" -show-branch-summary "$PWD/src" || exit 1
echo "line by line: llvm-cov show -instr-profile=$build/all.profdata" \
  "$build/tests/lista_tests -show-branches=count src/lista.cpp"
