#!/usr/bin/env bash
# Configures, builds and tests the project as a distribution's build does, with only the
# compilers, cmake, make and GoogleTest: on a PATH that hides the other tools of the tests (and
# with CMake's own search of the system folders turned off, so they cannot be found there
# either). The configuration, the build and ctest must pass, each test that needs a hidden tool
# reported as skipped with the tool's name and the Debian package tools/check-deps.sh gives it.
# Without GoogleTest the configuration must stop with one line that names its package and
# -DBUILD_TESTING=OFF; with that switch and every tool hidden, the library and a demonstration
# that runs must build, and no test.
#   check_plain_configure.sh SOURCE_DIR C_COMPILER CXX_COMPILER GTEST_CONFIG_DIR
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 gtest_dir=$4
jobs=${JOBS:-4}

# The tests that need each hidden tool: "test tool..." (the shared build has every such test).
needing=(
  "demo_valgrind valgrind"
  "fuzz_corpus_valgrind valgrind"
  "package_install_and_use pkg-config"
  "library_abi abidiff"
  "man_lint mandoc"
  "man_installed_and_found man"
)
hidden=("${optional_tools[@]}")

configure() { # configure BUILD_DIR BIN_DIR ARGS...: the exit status and stderr of a fresh configure
  local build=$1 bin=$2
  shift 2
  PATH=$bin cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF "$@" >"$build.out" 2>"$build.err"
}

path_without "$work/bin" "${hidden[@]}"
for tool in "${hidden[@]}"; do
  PATH=$work/bin command -v "$tool" >/dev/null && die "$tool is still on the PATH that hides it"
done

# GoogleTest hidden: one line that names its package and the switch that drops the tests.
package=$("$src/tools/check-deps.sh" --package gtest.h) ||
  die "check-deps names no package for GoogleTest"
if configure "$work/no-gtest" "$work/bin" -DGTest_DIR=NOTFOUND; then
  fail "with GoogleTest hidden the configuration succeeded"
else
  line=$(grep 'lista:' "$work/no-gtest.err")
  if [ "$(grep -c 'lista:' "$work/no-gtest.err")" -ne 1 ]; then
    fail "with GoogleTest hidden, not one line names lista:"
    cat "$work/no-gtest.err"
  elif [[ $line != *"(Debian package $package)"* || $line != *"-DBUILD_TESTING=OFF"* ]]; then
    fail "with GoogleTest hidden, the line does not name $package and -DBUILD_TESTING=OFF: $line"
  else
    echo "with GoogleTest hidden:$line"
  fi
fi

# The other tools hidden, in a shared build (the one that has every test listed above): it
# configures, builds and passes, and each test needing a hidden tool is skipped and says why.
if [ -z "$gtest_dir" ]; then
  fail "GoogleTest was not found by a CMake package file, so the build with it cannot run"
elif ! configure "$work/plain" "$work/bin" -DGTest_DIR="$gtest_dir" -DBUILD_SHARED_LIBS=ON; then
  fail "with only the compilers, cmake and GoogleTest the configuration failed:"
  cat "$work/plain.err"
elif ! PATH=$work/bin cmake --build "$work/plain" -j"$jobs" >"$work/plain-build.log" 2>&1; then
  fail "with only the compilers, cmake and GoogleTest the build failed:"
  tail -30 "$work/plain-build.log"
else
  # This test itself is left out of the nested run, and so is the tarball's, which runs every
  # test again, this one included, in a tree of its own.
  PATH=$work/bin ctest --test-dir "$work/plain" -j"$jobs" --output-on-failure \
    -E '^(plain_configure_without_test_tools|dist_tarball)$' >"$work/ctest.log" 2>&1 ||
    {
      tail -40 "$work/ctest.log"
      fail "with only the compilers, cmake and GoogleTest, ctest failed"
    }
  "$src/tools/ctest-skips.sh" <"$work/ctest.log" >"$work/skips"
  for entry in "${needing[@]}"; do
    read -r test tools <<<"$entry"
    line=$(grep -F ": $test (" "$work/skips")
    [ -n "$line" ] || { fail "$test was not reported skipped with its tools hidden"; continue; }
    for tool in $tools; do
      package=$("$src/tools/check-deps.sh" --package "$tool") ||
        { fail "check-deps names no package for $tool"; continue; }
      [[ $line == *"$tool missing (Debian package $package)"* ]] ||
        fail "$test's skip does not name $tool and its package $package: $line"
    done
  done
  echo "with only the compilers, cmake and GoogleTest: configured, built, ctest passed; skipped:"
  sed 's/^/  /' "$work/skips"
fi

# Every tool hidden and the tests off: the library and the demonstration build, the demo runs.
if configure "$work/bare" "$work/bin" -DBUILD_TESTING=OFF; then
  if PATH=$work/bin cmake --build "$work/bare" -j"$jobs" >"$work/bare-build.log" 2>&1; then
    "$work/bare/lista_demo" >"$work/demo.out" 2>&1 &&
      cmp -s "$work/demo.out" "$src/tests/data/transcript.txt" ||
      fail "the demonstration built without the tests does not print its transcript"
    [ -f "$work/bare/liblista.a" ] || fail "no liblista.a was built without the tests"
    [ ! -e "$work/bare/tests" ] || fail "-DBUILD_TESTING=OFF still configured the tests"
    echo "with the tests off and their tools hidden: the library and the demonstration build," \
      "the demonstration runs"
  else
    fail "the build without the tests failed:"
    cat "$work/bare-build.log"
  fi
else
  fail "the configuration without the tests failed:"
  cat "$work/bare.err"
fi
finish
