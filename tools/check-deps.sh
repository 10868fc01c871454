#!/usr/bin/env bash
# Checks that the tools a make target needs are installed, and names the Debian package of each
# one that is missing.
#   tools/check-deps.sh [--install] [--optional] GOAL...
#   tools/check-deps.sh --package TOOL
# GOAL is one of the goals below (make help lists the targets that use them); with several, the
# tools of all of them are checked. With --install the missing packages are installed with
# apt-get instead, saying which, when this may: running as root or with sudo that asks for no
# password, and LISTA_NO_INSTALL is not 1; apt's output is kept back but for its errors, a line
# names each package installed, and the tools are looked for again: any still missing fails,
# named. A lock held by another package manager is waited for LISTA_LOCK_WAIT seconds (300 by
# default) before failing with a line that says so. With --optional the goal is a part that
# make test may skip: a missing tool is reported on standard output as the reason for the skip,
# and the status is 1 so that the caller skips the part.
# --package prints the Debian package TOOL comes with (bench/run.sh asks this); the status is 1
# when tools/packages.txt, where Debian packages are named, names none.
set -u
install=0 optional=0 asked=""
while [ $# -gt 0 ]; do
  case $1 in
    --install) install=1 ;;
    --optional) optional=1 ;;
    --package) asked=${2:?"--package needs a tool's name"}; shift ;;
    *) break ;;
  esac
  shift
done
[ $# -gt 0 ] || set -- test

# The Debian package of every tool named here is in tools/packages.txt, read into package_for,
# and the platforms that need each tool of make test-platforms into platforms_of.
declare -A package_for platforms_of
while read -r what package used_by; do
  case $what in "" | "#"*) continue ;; esac
  package_for[$what]=$package
  [ -z "$used_by" ] || platforms_of[$what]=" $used_by "
done <"$(dirname "$0")/packages.txt"

# What to look for (tools/packages.txt says of what kinds), in the groups the goals share.
build=(cmake make)
gtest=(/usr/include/gtest/gtest.h)
# The benchmarks' library and the peers they measure the list against (headers only).
gbench=(/usr/include/benchmark/benchmark.h /usr/include/boost/container/flat_map.hpp
  /usr/include/absl/container/btree_map.h)
# The benchmarks' collection toggles for callgrind.
callgrind=(/usr/include/valgrind/callgrind.h)
gxx=(g++)
clang=(clang clang++)
# What the exports checks read the libraries with.
binutils=(nm readelf strings)
# The manual page's tests: its lint, and man finding it after an install.
manual=(mandoc man col)
# The demonstration's transcript is checked under a locale with a decimal comma.
demo=(locale:de_DE.UTF-8)
# The cross compiler and emulator of platform-NAME (tools/packages.txt), with what every
# platform needs.
platform_tools() {
  local what known=0
  needs+=("${build[@]}" "${manual[@]}" "${binutils[@]}" /usr/src/googletest/CMakeLists.txt abidiff)
  for what in "${!platforms_of[@]}"; do
    [ "${platforms_of[$what]/ $1 /}" = "${platforms_of[$what]}" ] || { needs+=("$what"); known=1; }
  done
  [ "$known" -eq 1 ] || { echo "check-deps: no platform $1 in tools/packages.txt" >&2; exit 2; }
}
# The release tarball, and the test that makes it.
dist=(git gzip sha256sum)
needs_for() {
  case $1 in
    run) needs+=("${build[@]}" "${gxx[@]}") ;;
    format) needs+=(clang-format) ;;
    cppcheck) needs+=(cppcheck) ;;
    shellcheck) needs+=(shellcheck) ;;
    tidy) needs+=("${build[@]}" "${clang[@]}" clang-tidy "${gtest[@]}" "${gbench[@]}"
      "${callgrind[@]}") ;;
    analyze) needs+=("${build[@]}" "${clang[@]}" scan-build "${gtest[@]}" "${gbench[@]}"
      "${callgrind[@]}") ;;
    gcc) needs+=("${build[@]}" "${gxx[@]}" "${gtest[@]}" valgrind pkg-config ninja
      "${binutils[@]}" "${manual[@]}" "${demo[@]}" "${dist[@]}" dh_missing dpkg-architecture) ;;
    dist) needs+=("${dist[@]}") ;;
    shared) needs+=("${build[@]}" "${gxx[@]}" "${gtest[@]}" valgrind "${binutils[@]}"
      abidiff "${manual[@]}" "${demo[@]}") ;;
    clang) needs+=("${build[@]}" "${clang[@]}" "${gtest[@]}" valgrind pkg-config
      "${binutils[@]}" "${manual[@]}" "${demo[@]}" "${dist[@]}") ;;
    abi) needs+=("${build[@]}" "${gxx[@]}" "${binutils[@]}" abidw) ;;
    standards) needs+=("${build[@]}" "${gxx[@]}" "${clang[@]}" "${gtest[@]}" "${gbench[@]}"
      "${callgrind[@]}") ;;
    sanitize) needs+=("${build[@]}" "${clang[@]}" "${gtest[@]}" clang-rt:asan
      clang-rt:ubsan_standalone "${manual[@]}" "${demo[@]}") ;;
    tsan) needs+=("${build[@]}" "${clang[@]}" clang-rt:tsan) ;;
    fuzz) needs+=("${build[@]}" "${clang[@]}" clang-rt:fuzzer) ;;
    coverage) needs+=("${build[@]}" "${clang[@]}" "${gtest[@]}" llvm-profdata llvm-cov
      clang-rt:profile) ;;
    bench) needs+=("${build[@]}" "${gxx[@]}" "${gbench[@]}" valgrind callgrind_annotate
      "${callgrind[@]}" gnuplot)
      # make bench ALLOCATOR=...: the allocator's library, and its package if it has one.
      if [ -n "${ALLOCATOR:-}" ]; then
        . "$(dirname "$0")/../bench/allocators.sh"
        library=$(allocator_library "$ALLOCATOR") || exit 1
        if [ -n "${package_for[${library##*/}]:-}" ]; then
          needs+=("$library")
        elif [ ! -r "$library" ]; then
          echo "check-deps: ALLOCATOR=$ALLOCATOR is neither jemalloc, tcmalloc nor a library" \
            "file" >&2
          exit 1
        fi
      fi ;;
    mutants) needs+=(python3 "${build[@]}" "${gxx[@]}" "${gtest[@]}" "${binutils[@]}"
      valgrind pkg-config "${demo[@]}") ;;
    platform-*) platform_tools "$1" ;;
    # Every platform's: CI's make test-platforms runs them all.
    platforms) for goal in $(printf '%s\n' "${platforms_of[@]}" | tr ' ' '\n' | sort -u); do
      needs_for "$goal"; done ;;
    # Everything the parts of make test (the Makefile's TEST_PARTS) need but its optional fuzz
    # part, which checks for itself; CI also that part's and make test-platforms' tools.
    test | ci) needs+=(python3) # tools/ctest-junit.py reads the test runs' results
      for goal in shellcheck format cppcheck tidy analyze standards sanitize tsan gcc shared clang
      do needs_for "$goal"; done
      [ "$1" = test ] || { needs_for fuzz; needs_for platforms; } ;;
    # Every tool any goal names.
    all) for goal in ci run coverage bench mutants abi; do needs_for "$goal"; done ;;
    *) echo "check-deps: unknown goal '$1'" >&2; exit 2 ;;
  esac
}
# package_of ENTRY: prints the package of an entry of needs: WHAT's own line of
# tools/packages.txt, or the one of its file name (a library's path, say); the status is 1 when
# there is none.
package_of() {
  local what
  for what in "$1" "${1##*/}"; do
    [ -z "${package_for[$what]:-}" ] || { echo "${package_for[$what]}"; return 0; }
  done
  return 1
}

if [ -n "$asked" ]; then
  # TOOL is what to look for, or the last part of its path (gtest.h, say).
  package_of "$asked" && exit 0
  for what in "${!package_for[@]}"; do
    [ "${what##*/}" != "$asked" ] || { echo "${package_for[$what]}"; exit 0; }
  done
  echo "check-deps: no package is named for '$asked' (tools/packages.txt)" >&2
  exit 1
fi

needs=()
for goal in "$@"; do needs_for "$goal"; done
for entry in "${needs[@]}"; do
  package_of "$entry" >/dev/null ||
    { echo "check-deps: tools/packages.txt names no package for '$entry'" >&2; exit 2; }
done

# find_missing: sets missing (the packages of the tools not found), locales (the locales among
# them), why (the tools, for the messages) and report (one "'TOOL' ... PACKAGE" line each).
find_missing() {
  local entry what package seen=" " dir
  missing=() locales=() why="" report=()
  for entry in "${needs[@]}"; do
    what=$entry package=$(package_of "$entry")
    case $seen in *" $what "*) continue ;; esac
    seen="$seen$what "
    case $what in
      /*) [ -e "$what" ] && continue ;;
      clang-rt:*)
        dir=$(clang++ -print-resource-dir 2>/dev/null)/lib/linux
        compgen -G "$dir/libclang_rt.${what#clang-rt:}-*.a" >/dev/null && continue
        what="clang's ${what#clang-rt:} runtime" ;;
      locale:*)
        # A missing locale makes locale(1) warn on standard error.
        [ -z "$(LC_ALL=${what#locale:} locale 2>&1 >/dev/null)" ] && continue
        locales+=("${what#locale:}")
        what="the locale ${what#locale:}" ;;
      *) command -v "$what" >/dev/null 2>&1 && continue ;;
    esac
    report+=("'$what' is missing; it comes with the Debian package $package")
    missing+=("$package")
    why="${why:+$why, }$what"
  done
}
find_missing
[ "$optional" -eq 1 ] || [ ${#report[@]} -eq 0 ] || printf 'check-deps: %s\n' "${report[@]}" >&2
[ ${#missing[@]} -eq 0 ] && exit 0

mapfile -t unique < <(printf '%s\n' "${missing[@]}" | sort -u)
packages=${unique[*]}
# Installing needs root, or sudo that can run without asking for a password.
[ "${LISTA_NO_INSTALL:-0}" != 1 ] || install=0
as_root=()
if [ "$install" -eq 1 ] && [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo -n)
  sudo -n true 2>/dev/null || install=0
fi
if [ "$install" -eq 1 ]; then
  # While another package manager holds its lock, apt-get waits for it up to LISTA_LOCK_WAIT
  # seconds (default 300): apt-get install through DPkg::Lock::Timeout; apt-get update, which
  # does not wait for the lock of the package lists, is tried again every 2 seconds meanwhile.
  lock_wait=${LISTA_LOCK_WAIT:-300}
  apt_log=$(mktemp -d)
  trap 'rm -rf "$apt_log"' EXIT
  # run_apt ARGS...: apt-get ARGS as root, its output in $apt_log/out, its errors in
  # $apt_log/err; the status is 2 when another package manager held a lock the whole wait.
  run_apt() {
    local deadline=$((SECONDS + lock_wait))
    while :; do
      "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -q \
        -o DPkg::Lock::Timeout="$lock_wait" "$@" >"$apt_log/out" 2>"$apt_log/err" && return 0
      grep -Eq '^E: (Could not get lock|Unable to acquire the dpkg frontend lock)' \
        "$apt_log/err" || return 1
      [ "$SECONDS" -lt "$deadline" ] || return 2
      sleep 2
    done
  }
  echo "check-deps: installing $packages" >&2
  run_apt update && run_apt install -y "${unique[@]}"
  status=$?
  if [ "$status" -ne 0 ]; then
    # apt's errors, without its progress lines.
    grep -v '^debconf: ' "$apt_log/err" >&2
    if [ "$status" -eq 2 ]; then
      echo "check-deps: another package manager holds the dpkg or apt lock; waited" \
        "$lock_wait s for it (LISTA_LOCK_WAIT); try again when it has finished" >&2
    else
      echo "check-deps: apt-get could not install $packages" >&2
    fi
    exit 1
  fi
  # One line a package installed, dependencies included.
  sed -n 's/^Setting up \([^ ]*\) (\([^)]*\)).*/check-deps: installed \1 \2/p' "$apt_log/out" >&2
  grep '^E: ' "$apt_log/err" >&2
  # NAME is LANGUAGE_TERRITORY.CODESET: the package's sources of both, compiled into the archive.
  for name in "${locales[@]}"; do
    "${as_root[@]}" localedef -i "${name%%.*}" -f "${name#*.}" "$name" || {
      echo "check-deps: localedef could not generate the locale $name" >&2
      exit 1
    }
  done
  # apt-get's status alone does not say the tools are there now (a package already installed
  # that lacks the tool, a name that no longer ships it): look again.
  find_missing
  [ ${#missing[@]} -eq 0 ] && exit 0
  printf 'check-deps: after installing, %s\n' "${report[@]}" >&2
  exit 1
fi
if [ "$optional" -eq 1 ]; then
  why="$why missing (Debian packages: $packages)"
  echo "$*: skipped, $why"
  exit 1
fi
echo "check-deps: install them with: sudo apt-get install $packages" >&2
for name in "${locales[@]}"; do
  echo "check-deps: then generate $name: sudo localedef -i ${name%%.*} -f ${name#*.} $name" >&2
done
exit 1
