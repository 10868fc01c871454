#!/usr/bin/env bash
# Configures the project as a newcomer would, with only the compilers, cmake and make, on a PATH
# that hides one tool of the tests at a time (and with CMake's own search of the system folders
# turned off, so the tool cannot be found there either). Each time the configuration must stop
# with one line that names the tool's Debian package and -DLISTA_BUILD_TESTS=OFF; with that option
# and every tool hidden, it must configure and build the library and a demonstration that runs.
#   check_plain_configure.sh SOURCE_DIR C_COMPILER CXX_COMPILER GTEST_CONFIG_DIR
set -u
src=$1 cc=$2 cxx=$3 gtest_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A folder of links to every program on PATH but the hidden ones.
path_without() {  # path_without DIR HIDDEN...
  local dir=$1 p f name
  shift
  mkdir -p "$dir"
  IFS=: read -ra dirs <<<"$PATH"
  for p in "${dirs[@]}"; do
    for f in "$p"/*; do
      name=${f##*/}
      [ -x "$f" ] && [ ! -e "$dir/$name" ] || continue
      case " $* " in *" $name "*) continue ;; esac
      ln -s "$f" "$dir/$name"
    done
  done
}

configure() {  # configure BUILD_DIR BIN_DIR ARGS...: the exit status and stderr of a fresh configure
  local build=$1 bin=$2
  shift 2
  PATH=$bin cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF "$@" >"$build.out" 2>"$build.err"
}

# what is hidden | the program left off PATH | extra configure arguments | the package named
cases=(
  "GoogleTest|-|-DGTest_DIR=NOTFOUND|libgtest-dev"
  "valgrind|valgrind|-DGTest_DIR=$gtest_dir|valgrind"
  "pkg-config|pkg-config|-DGTest_DIR=$gtest_dir|pkg-config"
  "abidiff|abidiff|-DGTest_DIR=$gtest_dir -DBUILD_SHARED_LIBS=ON|abigail-tools"
)
[ -n "$gtest_dir" ] || { echo "GoogleTest was not found by a CMake package file; only its own case runs"; cases=("${cases[0]}"); }
for entry in "${cases[@]}"; do
  IFS='|' read -r hidden program args package <<<"$entry"
  name=hide-$program
  path_without "$work/$name-bin" "$program"
  # shellcheck disable=SC2086  # the arguments are meant to split into words
  if configure "$work/$name" "$work/$name-bin" $args; then
    fail "with $hidden hidden ($package) the configuration succeeded"
    continue
  fi
  lines=$(grep -c 'lista:' "$work/$name.err")
  line=$(grep 'lista:' "$work/$name.err")
  if [ "$lines" -ne 1 ]; then
    fail "with $hidden hidden, $lines lines name lista instead of one:"; cat "$work/$name.err"
  elif [[ $line != *"(Debian package $package)"* || $line != *"-DLISTA_BUILD_TESTS=OFF"* ]]; then
    fail "with $hidden hidden, the line does not name $package and -DLISTA_BUILD_TESTS=OFF: $line"
  elif [ "$(grep -c 'Debian package' "$work/$name.err")" -ne 1 ] || [ "$(grep -o 'Debian package' <<<"$line" | wc -l)" -ne 1 ]; then
    fail "with $hidden hidden, more than $package is named missing: $line"
  else
    echo "with $hidden hidden:${line}"
  fi
done

# Every tool hidden and the tests off: the library and the demonstration build, the demo runs.
path_without "$work/bare-bin" valgrind pkg-config abidiff
if configure "$work/bare" "$work/bare-bin" -DLISTA_BUILD_TESTS=OFF; then
  if PATH=$work/bare-bin cmake --build "$work/bare" >"$work/bare-build.log" 2>&1; then
    "$work/bare/lista_demo" >"$work/demo.out" 2>&1 && cmp -s "$work/demo.out" "$src/tests/data/transcript.txt" ||
      fail "the demonstration built without the tests does not print its transcript"
    [ -f "$work/bare/liblista.a" ] || fail "no liblista.a was built without the tests"
    echo "with the tests off and their tools hidden: the library and the demonstration build and run"
  else
    fail "the build without the tests failed:"; cat "$work/bare-build.log"
  fi
else
  fail "the configuration without the tests failed:"; cat "$work/bare.err"
fi

[ "$failures" -eq 0 ] && exit 0
exit 1
