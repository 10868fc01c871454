#!/usr/bin/env bash
# Configures and builds the project as a distribution's build does: from its release tarball
# (tools/dist.sh, of the work tree's tracked files as they are now, committed or not; the source
# tree itself when it is no git checkout), with only the compilers, cmake, make and GoogleTest:
# on a PATH that hides the other tools of the tests (and with CMake's own search of the system
# folders turned off, so they cannot be found there either), without the locale de_DE.UTF-8
# (LOCPATH names an empty folder) and, for the tests that need them, without a pseudo-terminal
# (an empty /dev/pts in a mount namespace of their own, unshare -rm). The configuration and the
# build must pass; then it runs only what it is about, never the whole suite: the unit label
# must pass, and each test that needs a hidden tool, the locale or a terminal must report itself
# skipped, saying what it lacks (a tool with the Debian package tools/check-deps.sh gives it).
# Without GoogleTest the configuration must stop with one line that names its package and
# -DBUILD_TESTING=OFF (tests/check_debian.sh builds with that switch and every tool hidden).
# Last, src/lista.symbols of the tree edited, an incremental build of the shared library exports
# the new set of functions.
#   check_plain_configure.sh SOURCE_DIR C_COMPILER CXX_COMPILER GTEST_CONFIG_DIR SOVERSION
#                            FUNCTION...
. "$(dirname "$0")/testlib.sh"
src=$1 cc=$2 cxx=$3 gtest_dir=$4 soversion=$5
shift 5
functions=("$@")

# The tests that need what is hidden: "test tool..." for tools, "test =TEXT" for another need,
# TEXT being what its reason must say (the shared build has every such test).
needing=(
  "demo_valgrind valgrind"
  "fuzz_corpus_valgrind valgrind"
  "package_install_and_use pkg-config"
  "library_abi abidiff"
  "man_lint mandoc"
  "man_installed_and_found man"
  "demo_decimal_comma_locale =the locale de_DE.UTF-8 is not installed"
  "demo_unwritable_output =no pseudo-terminal can be opened"
)
hidden=("${optional_tools[@]}")
mkdir "$work/no-locales"
# Runs a command with no pseudo-terminal to open, when a mount namespace can be had.
no_terminal=(unshare -rm sh -c 'mount -t tmpfs no-terminal /dev/pts && exec "$@"' sh)
"${no_terminal[@]}" true 2>/dev/null || no_terminal=()

# The tarball's tree: the tracked files, each as the work tree has it, at the commit git stash
# create makes of them (HEAD when nothing changed); no file of the work tree that git does not
# track reaches it. A source tree that is no git checkout is copied as it is.
mkdir "$work/unpacked"
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null) || top=""
if [ -n "$top" ] && [ "$top" = "$(cd "$src" && pwd -P)" ]; then
  revision=$(git -C "$src" -c user.name=lista -c user.email=lista@localhost stash create) ||
    die "git stash create failed in $src"
  "$src/tools/dist.sh" "$work/dist" "${revision:-HEAD}" >"$work/dist.log" 2>&1 ||
    { cat "$work/dist.log"; die "tools/dist.sh failed"; }
  tar -xzf "$work"/dist/lista-*.tar.gz -C "$work/unpacked" || die "cannot unpack the tarball"
  tree=$(echo "$work"/unpacked/lista-*)
  echo "built from the tarball of ${revision:-HEAD}: ${tree##*/}"
else
  tree=$work/unpacked/lista
  mkdir "$tree"
  tar -C "$src" --exclude=./build -cf - . | tar -xf - -C "$tree" || die "cannot copy $src"
fi

configure() { # configure BUILD_DIR BIN_DIR ARGS...: the exit status and stderr of a fresh configure
  local build=$1 bin=$2
  shift 2
  PATH=$bin cmake -S "$tree" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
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
# configures and builds; the unit tests of its clients pass, and each test needing what is
# hidden is skipped and says why. The package tests are registered, so that their skips are seen, but only the
# tests named above run of them.
if [ -z "$gtest_dir" ]; then
  fail "GoogleTest was not found by a CMake package file, so the build with it cannot run"
elif ! configure "$work/plain" "$work/bin" -DGTest_DIR="$gtest_dir" -DBUILD_SHARED_LIBS=ON \
  -DLISTA_TEST_PACKAGE=ON; then
  fail "with only the compilers, cmake and GoogleTest the configuration failed:"
  cat "$work/plain.err"
elif ! PATH=$work/bin cmake --build "$work/plain" >"$work/plain-build.log" 2>&1; then
  fail "with only the compilers, cmake and GoogleTest the build failed:"
  tail -30 "$work/plain-build.log"
else
  # demo_unwritable_output runs the demonstration below its script: it runs here, not under
  # this nested ctest, so that no test program runs deeper than the nested ctest's own tests.
  # Its command is the one ctest has; status 77 is its skip, the reason the line it prints.
  names=$(for entry in "${needing[@]}"; do echo "${entry%% *}"; done |
    grep -vx demo_unwritable_output | paste -sd '|')
  wrapper=()
  run_ctest() { # run_ctest JUNIT ARGS...: ctest in the plain build, under $wrapper, hiding all
    local junit=$1
    shift
    PATH=$work/bin LOCPATH=$work/no-locales "${wrapper[@]}" ctest --test-dir "$work/plain" \
      --output-on-failure --output-junit "$junit" "$@" >>"$work/ctest.log" 2>&1
  }
  run_ctest "$work/unit.xml" -L '^unit$' ||
    { tail -40 "$work/ctest.log"; fail "with only the minimal tools, the unit tests failed"; }
  wrapper=("${no_terminal[@]}")
  run_ctest "$work/needing.xml" -R "^($names)\$" ||
    { tail -40 "$work/ctest.log"; fail "with only the minimal tools, a test needing more failed"; }
  mapfile -d '' -t command < <(ctest --test-dir "$work/plain" --show-only=json-v1 \
    -R '^demo_unwritable_output$' | python3 -c 'import json, sys
for word in json.load(sys.stdin)["tests"][0]["command"]: print(word, end="\0")')
  (cd "$work/plain/tests" && PATH=$work/bin LOCPATH=$work/no-locales "${wrapper[@]}" \
    "${command[@]}") >"$work/unwritable.out" 2>&1
  status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] ||
    { cat "$work/unwritable.out"; fail "demo_unwritable_output failed (status $status)"; }
  for run in unit needing; do
    "$src/tools/ctest-junit.py" "$work/$run.xml" >"$work/$run.verdict" ||
      fail "the $run tests did not all pass or skip for a reason:" "$(cat "$work/$run.verdict")"
    sed -n 's/^skipped\t\(.*\)\t\(.*\)$/\2 (\1)/p' "$work/$run.verdict"
  done >"$work/skips"
  [ "$status" -ne 77 ] ||
    sed -n 's/^skipped: \(.*\)/demo_unwritable_output (\1)/p' "$work/unwritable.out" >>"$work/skips"
  for entry in "${needing[@]}"; do
    read -r test tools <<<"$entry"
    line=$(grep -F "$test (" "$work/skips")
    if [ "$test" = demo_unwritable_output ] && [ ${#no_terminal[@]} -eq 0 ]; then
      echo "no mount namespace (unshare -rm) to hide the pseudo-terminal from $test in"
      continue
    fi
    [ -n "$line" ] || { fail "$test was not reported skipped with what it needs hidden"; continue; }
    if [[ $tools == =* ]]; then
      [[ $line == *"${tools#=}"* ]] || fail "$test's skip does not say '${tools#=}': $line"
      continue
    fi
    for tool in $tools; do
      package=$("$src/tools/check-deps.sh" --package "$tool") ||
        { fail "check-deps names no package for $tool"; continue; }
      [[ $line == *"$tool missing (Debian package $package)"* ]] ||
        fail "$test's skip does not name $tool and its package $package: $line"
    done
  done
  echo "with only the compilers, cmake and GoogleTest: configured, built, the unit tests" \
    "passed; skipped:"
  sed 's/^/  /' "$work/skips"

  # The export list edited, the next build, without a new configure, exports the new one.
  kept=("${functions[@]:0:${#functions[@]}-1}")
  dropped=${functions[${#functions[@]}-1]}
  library=$(find "$work/plain" -maxdepth 1 -name "liblista.so.$soversion.*" -type f)
  grep -vx "$dropped" "$tree/src/lista.symbols" >"$work/symbols"
  mv "$work/symbols" "$tree/src/lista.symbols"
  if ! PATH=$work/bin cmake --build "$work/plain" --target lista_shared >"$work/edit.log" 2>&1; then
    tail -30 "$work/edit.log"
    fail "the build after an edit of src/lista.symbols failed"
  elif ! "$src/tests/check_exports.sh" shared "$library" "liblista.so.$soversion" \
    "LISTA_$soversion" "${kept[@]}" >"$work/exports.out"; then
    cat "$work/exports.out"
    fail "after $dropped left src/lista.symbols, the exports"
  else
    echo "the export list without $dropped, rebuilt: exports ${kept[*]}"
  fi
fi

[ "$failures" -eq 0 ] && [ ${#no_terminal[@]} -eq 0 ] &&
  skip "no mount namespace (unshare -rm) to hide the pseudo-terminal in; the rest passed"
finish
