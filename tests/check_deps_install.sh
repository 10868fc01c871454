#!/usr/bin/env bash
# Checks how tools/check-deps.sh --install sets up a machine that lacks two tools: it installs
# their Debian packages with apt-get, saying which, when it may (as root, or through sudo that
# asks for no password); otherwise, or with LISTA_NO_INSTALL=1, it installs nothing and stops
# with the line "install them with: sudo apt-get install PACKAGE...". After installing it looks
# again and fails naming each tool still missing; it prints a line a package installed and none
# of apt's progress; a lock another package manager holds is waited for, a bounded time, and
# then named. The machine is played by stand-ins for id, sudo and apt-get on a PATH that hides
# the tools; apt-get records its asks, and installs the tools it is told to. A platform's goal
# asks for that platform's cross tools alone, and make test-platforms refuses an unknown one.
#   check_deps_install.sh SOURCE_DIR
. "$(dirname "$0")/testlib.sh"
src=$1
deps=$src/tools/check-deps.sh
tools=(cppcheck shellcheck) goals=(cppcheck shellcheck)
packages=()
for tool in "${tools[@]}"; do
  packages+=("$("$deps" --package "$tool")") || die "check-deps names no package for $tool"
done
# The seconds check-deps waits for a lock, here: a lock held longer costs the test this long;
# one released after a second is waited for far longer, so that a loaded machine passes too.
short_wait=3 long_wait=30

# Every program on PATH but the tools and the stand-ins.
bin=$work/bin
path_without "$bin" "${tools[@]}" id sudo apt-get
# apt-get behaves as the real one does for what check-deps relies on: it takes the lock
# $APT_LOCK, update failing at once when another holds it, install waiting DPkg::Lock::Timeout
# seconds first; it prints progress and a "Setting up" line a package; it installs the tools of
# $APT_PROVIDES as programs in $APT_BIN.
cat >"$bin/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "apt-get $* (as $(id -u))" >>"$APT_LOG"
timeout=0 command=""
while [ $# -gt 0 ]; do
  case $1 in
    -o) case $2 in DPkg::Lock::Timeout=*) timeout=${2#*=} ;; esac; shift ;;
    -*) ;;
    *) if [ -z "$command" ]; then command=$1; else packages+=("$1"); fi ;;
  esac
  shift
done
[ "$command" = update ] && timeout=0
exec 9>"$APT_LOCK"
# Its messages are translated, as apt's are, unless LC_ALL is C.
if ! flock -w "$timeout" 9; then
  if [ "${LC_ALL:-}" = C ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242" \
      "(apt-get)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is" \
      "another process using it?" >&2
  else
    echo "E: Sperre /var/lib/dpkg/lock-frontend konnte nicht erlangt werden." >&2
  fi
  exit 100
fi
[ "$command" = install ] || exit 0
echo "(Reading database ... 5%"
echo "(Reading database ... 100%"
for package in "${packages[@]}"; do
  if [ "${LC_ALL:-}" = C ]; then
    echo "Setting up $package (1.0-1) ..."
  else
    echo "$package (1.0-1) wird eingerichtet ..."
  fi
done
for tool in $APT_PROVIDES; do
  printf '#!/bin/sh\n' >"$APT_BIN/$tool" && chmod +x "$APT_BIN/$tool"
done
STAND_IN
# id -u prints $FAKE_UID; sudo -n runs its command as root when $SUDO_OK is 1, else fails.
cat >"$bin/id" <<'STAND_IN'
#!/usr/bin/env bash
if [ "${IN_SUDO:-0}" = 1 ]; then echo 0; else echo "$FAKE_UID"; fi
STAND_IN
cat >"$bin/sudo" <<'STAND_IN'
#!/usr/bin/env bash
[ "$1" = -n ] && shift
[ "$SUDO_OK" = 1 ] || { echo "sudo: a password is required" >&2; exit 1; }
IN_SUDO=1 exec "$@"
STAND_IN
chmod +x "$bin/apt-get" "$bin/id" "$bin/sudo"
for tool in "${tools[@]}"; do
  PATH=$bin command -v "$tool" >/dev/null && die "$tool is still on the PATH that hides it"
done

# hold_lock SECONDS: another package manager takes the lock for SECONDS; $holder is its process.
lock=$work/lock
hold_lock() {
  (exec 9>"$lock" && flock 9 && exec sleep "$1") &
  holder=$!
  local tries=0
  while flock -n "$lock" true; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || die "the stand-in package manager did not take the lock"
    sleep 0.05
  done
}

# who | uid | sudo without password | LISTA_NO_INSTALL | the tools apt-get installs | the lock
# (free, held for longer than check-deps waits, or released after a second) | the outcome:
# installs, refuses (the install line, apt-get never run), missing TOOL... (still missing after
# installing), locked (the lock is named).
all=${tools[*]}
cases=(
  "root|0|0||$all|free|installs"
  "a user with sudo that asks no password|1000|1||$all|free|installs"
  "a user whose sudo asks a password|1000|0||$all|free|refuses"
  "root with LISTA_NO_INSTALL=1|0|0|1|$all|free|refuses"
  "a user with sudo, LISTA_NO_INSTALL=1|1000|1|1|$all|free|refuses"
  "root, apt-get succeeding without installing|0|0|||free|missing $all"
  "root, apt-get installing one of the two|0|0||${tools[0]}|free|missing ${tools[1]}"
  "root, a lock held longer than the wait|0|0||$all|held|locked"
  "root, a lock released within the wait|0|0||$all|brief|installs"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r who uid sudo_ok no_install provides lock_state outcome <<<"$entry"
  log=$work/apt.log holder="" wait=$long_wait
  rm -f "$log" "${tools[@]/#/$bin/}"
  case $lock_state in
    held) hold_lock 120; wait=$short_wait ;;
    brief) hold_lock 1 ;;
  esac
  # The caller's locale is a translated one, whatever this machine has installed.
  PATH=$bin LANGUAGE=de LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 \
    APT_LOG=$log APT_LOCK=$lock APT_BIN=$bin APT_PROVIDES=$provides FAKE_UID=$uid \
    SUDO_OK=$sudo_ok LISTA_NO_INSTALL=$no_install LISTA_LOCK_WAIT=$wait \
    "$deps" --install "${goals[@]}" >"$work/out" 2>&1
  status=$?
  if [ -n "$holder" ]; then
    kill "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
  fi
  install_line="apt-get -q -o DPkg::Lock::Timeout=$wait install -y ${packages[*]} (as 0)"
  case $outcome in
    installs)
      if [ "$status" -ne 0 ]; then
        fail "$who: check-deps failed instead of installing:"
        cat "$work/out"
      elif ! grep -qxF "$install_line" "$log" 2>/dev/null; then
        fail "$who: apt-get was not asked, as root, to install ${packages[*]}: $(cat "$log")"
      elif ! grep -q "installing ${packages[*]}" "$work/out"; then
        fail "$who: check-deps did not say it installs ${packages[*]}"
      elif grep -q 'Reading database' "$work/out"; then
        fail "$who: apt's progress reached the output: $(grep -m1 'Reading database' "$work/out")"
      else
        for package in "${packages[@]}"; do
          grep -qx "check-deps: installed $package 1.0-1" "$work/out" ||
            fail "$who: no line says $package was installed: $(cat "$work/out")"
        done
        echo "$who: installs ${packages[*]}"
      fi ;;
    refuses)
      if [ -e "$log" ]; then
        fail "$who: apt-get was run: $(cat "$log")"
      elif [ "$status" -eq 0 ]; then
        fail "$who: check-deps succeeded with the tools missing"
      elif ! grep -qx "check-deps: install them with: sudo apt-get install ${packages[*]}" \
        "$work/out"; then
        fail "$who: no install line for ${packages[*]}:"
        cat "$work/out"
      else
        echo "$who: stops with the install line"
      fi ;;
    missing*)
      read -r -a still <<<"${outcome#missing}"
      if [ "$status" -eq 0 ]; then
        fail "$who: check-deps succeeded with ${still[*]} still missing"
      else
        for tool in "${tools[@]}"; do
          line="check-deps: after installing, '$tool' is missing; it comes with the Debian package"
          case " ${still[*]} " in
            *" $tool "*) grep -q "^$line " "$work/out" ||
              fail "$who: no line names $tool as still missing: $(cat "$work/out")" ;;
            *) ! grep -q "^$line " "$work/out" ||
              fail "$who: $tool, installed, is named as still missing" ;;
          esac
        done
        echo "$who: fails naming ${still[*]}"
      fi ;;
    locked)
      if [ "$status" -eq 0 ]; then
        fail "$who: check-deps succeeded while the lock was held"
      elif ! grep -q '^check-deps: another package manager holds the' "$work/out"; then
        fail "$who: no line says another package manager holds the lock: $(cat "$work/out")"
      elif grep -q 'install -y' "$log"; then
        fail "$who: apt-get install ran while the lock was held: $(cat "$log")"
      else
        echo "$who: waits $wait s, then names the lock"
      fi ;;
  esac
done

# A machine without cmake: check-deps names cmake's package, without an error of the missing
# command; with --install it installs cmake with the rest and then looks once more.
nocmake=$work/no-cmake
path_without "$nocmake" cmake "${tools[@]}" id sudo apt-get
ln -s "$bin/apt-get" "$bin/id" "$bin/sudo" "$nocmake"
cmake_package=$("$deps" --package cmake) || die "check-deps names no package for cmake"
PATH=$nocmake "$deps" run >"$work/out" 2>&1 && fail "without cmake, check-deps run passed"
if ! grep -q "'cmake' is missing; it comes with the Debian package $cmake_package" "$work/out" ||
  grep -qi "not found" "$work/out"; then
  fail "without cmake, check-deps run does not name its package alone: $(cat "$work/out")"
fi
rm -f "$work/apt.log"
if ! PATH=$nocmake APT_LOG=$work/apt.log APT_LOCK=$lock APT_BIN=$nocmake APT_PROVIDES=cmake \
  FAKE_UID=0 SUDO_OK=0 LISTA_NO_INSTALL=0 "$deps" --install run >"$work/out" 2>&1; then
  fail "without cmake, check-deps --install run failed: $(cat "$work/out")"
elif ! grep -q "install -y $cmake_package (as 0)" "$work/apt.log"; then
  fail "without cmake, apt-get was not asked to install $cmake_package: $(cat "$work/apt.log")"
else
  echo "without cmake: names $cmake_package, and --install installs it and looks again"
fi
# Another platform's cross compiler is not asked for; the platform's own is, by its package.
# riscv64's tools are stand-ins here, i686's compiler is hidden.
cross=$work/no-cross
path_without "$cross" i686-linux-gnu-g++ riscv64-linux-gnu-g++ qemu-riscv64
printf '#!/bin/sh\n' >"$cross/riscv64-linux-gnu-g++"
cp "$cross/riscv64-linux-gnu-g++" "$cross/qemu-riscv64"
chmod +x "$cross/riscv64-linux-gnu-g++" "$cross/qemu-riscv64"
if ! PATH=$cross "$deps" platform-riscv64 >"$work/out" 2>&1; then
  fail "check-deps platform-riscv64 asked for another platform's tool: $(cat "$work/out")"
elif PATH=$cross "$deps" platform-i686 >"$work/out" 2>&1 ||
  ! grep -q "'i686-linux-gnu-g++' is missing; it comes with the Debian package g++-i686" \
    "$work/out"; then
  fail "check-deps platform-i686 does not name its missing compiler: $(cat "$work/out")"
fi
make -s -C "$src" test-platforms PLATFORMS="riscv64 nowhere" >"$work/out" 2>&1 &&
  fail "make test-platforms ran an unknown platform"
grep -q "unknown platform nowhere; known: .*riscv64" "$work/out" ||
  fail "make test-platforms does not name the unknown platform: $(cat "$work/out")"
finish
