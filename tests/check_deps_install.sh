#!/usr/bin/env bash
# Checks how tools/check-deps.sh --install sets up a machine that lacks a tool: it installs the
# missing tool's Debian package with apt-get, saying which, when it may (as root, or through sudo
# that asks for no password); otherwise, or with LISTA_NO_INSTALL=1, it installs nothing and stops
# with the line "install them with: sudo apt-get install PACKAGE". The machine is played by
# stand-ins for id, sudo and apt-get on a PATH that hides the tool; apt-get only records its asks.
#   check_deps_install.sh SOURCE_DIR
. "$(dirname "$0")/testlib.sh"
src=$1
deps=$src/tools/check-deps.sh
tool=cppcheck goal=cppcheck
package=$("$deps" --package "$tool") || die "check-deps names no package for $tool"

# Every program on PATH but the tool and the stand-ins.
bin=$work/bin
path_without "$bin" "$tool" id sudo apt-get
cat >"$bin/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "apt-get $* (as $(id -u))" >>"$APT_LOG"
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
PATH=$bin command -v "$tool" >/dev/null && die "$tool is still on the PATH that hides it"

# who | uid | sudo without password | LISTA_NO_INSTALL | installs?
cases=(
  "root|0|0||yes"
  "a user with sudo that asks no password|1000|1||yes"
  "a user whose sudo asks a password|1000|0||no"
  "root with LISTA_NO_INSTALL=1|0|0|1|no"
  "a user with sudo, LISTA_NO_INSTALL=1|1000|1|1|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r who uid sudo_ok no_install installs <<<"$entry"
  log=$work/apt.log
  rm -f "$log"
  PATH=$bin APT_LOG=$log FAKE_UID=$uid SUDO_OK=$sudo_ok LISTA_NO_INSTALL=$no_install \
    "$deps" --install "$goal" >"$work/out" 2>&1
  status=$?
  if [ "$installs" = yes ]; then
    if [ "$status" -ne 0 ]; then
      fail "$who: check-deps failed instead of installing:"
      cat "$work/out"
    elif ! grep -qx "apt-get install -y -qq $package (as 0)" "$log" 2>/dev/null; then
      fail "$who: apt-get was not asked, as root, to install $package: $(cat "$log" 2>/dev/null)"
    elif ! grep -q "installing $package" "$work/out"; then
      fail "$who: check-deps did not say it installs $package"
    else
      echo "$who: installs $package"
    fi
  else
    if [ -e "$log" ]; then
      fail "$who: apt-get was run: $(cat "$log")"
    elif [ "$status" -eq 0 ]; then
      fail "$who: check-deps succeeded with $tool missing"
    elif ! grep -qx "check-deps: install them with: sudo apt-get install $package" "$work/out"; then
      fail "$who: no install line for $package:"
      cat "$work/out"
    else
      echo "$who: stops with the install line"
    fi
  fi
done
finish
