#!/usr/bin/env bash
# Checks the Debian package named for each tool in tools/packages.txt against what the package
# ships, for every package installed on this machine: dpkg -S must name that package as the
# owner of the tool (a command on PATH, a path, a library's file, one of clang's runtimes, a
# locale's sources), or of a file the tool's path leads to through its links (an alternative,
# say), or the package must depend on the owner (a package that only brings the versioned one).
# A package renamed or split in Debian then fails here, instead of check-deps --install
# installing something that no longer brings the tool. Packages not installed are listed.
#   check_packages.sh SOURCE_DIR
. "$(dirname "$0")/testlib.sh"
src=$1
table=$src/tools/packages.txt
command -v dpkg >/dev/null && command -v dpkg-query >/dev/null ||
  skip "dpkg is not installed: the packages are Debian's"

# links PATH: PATH and each file its symbolic links lead to, and for a command in /usr/bin or
# /bin its other name on a system whose /bin is /usr/bin.
links() {
  local path=$1 next i
  for ((i = 0; i < 10; i++)); do
    echo "$path"
    case $path in
      /usr/bin/* | /usr/sbin/*) echo "${path#/usr}" ;;
      /bin/* | /sbin/*) echo "/usr$path" ;;
    esac
    [ -L "$path" ] || return 0
    next=$(readlink "$path")
    case $next in /*) path=$next ;; *) path=${path%/*}/$next ;; esac
  done
}
# depends PACKAGE: the packages PACKAGE depends or pre-depends on, one a line, alternatives
# included.
depends() {
  dpkg-query -W -f='${Pre-Depends}, ${Depends}\n' "$1" 2>/dev/null | sed 's/[,|]/\n/g' |
    sed 's/^ *//; s/[ :(].*//' | grep -v '^$'
}

# The paths that may bring each tool: "WHAT PACKAGE PATH..." lines, for the packages installed.
absent=()
while read -r what package _; do
  case $what in "" | "#"*) continue ;; esac
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
    absent+=("$package")
    continue
  fi
  paths=()
  case $what in
    /*) mapfile -t paths < <(links "$what") ;;
    clang-rt:*)
      dir=$(clang++ -print-resource-dir 2>/dev/null)/lib/linux
      mapfile -t paths < <(compgen -G "$dir/libclang_rt.${what#clang-rt:}-*.a") ;;
    locale:*)
      name=${what#locale:}
      paths=("/usr/share/i18n/locales/${name%%.*}" "/usr/share/i18n/charmaps/${name#*.}.gz") ;;
    *.so.*)
      mapfile -t paths < <(dpkg -S "*/$what" 2>/dev/null | sed -n "s|^.*: \(/.*/$what\)$|\1|p") ;;
    *)
      # The command on PATH (which may be another's, a shim, say) and where packages put one.
      for found in "$(command -v "$what")" {/usr,}/{bin,sbin}/"$what"; do
        [ -n "$found" ] && [ -e "$found" ] || [ -L "$found" ] || continue
        mapfile -t -O ${#paths[@]} paths < <(links "$found")
      done ;;
  esac
  echo "$what $package ${paths[*]}"
done <"$table" >"$work/candidates"

# Who owns each path, from one dpkg -S for them all: "PACKAGE PATH" lines.
mapfile -t all < <(cut -d' ' -f3- "$work/candidates" | tr ' ' '\n' | grep -v '^$' | sort -u)
if [ ${#all[@]} -gt 0 ]; then
  dpkg -S "${all[@]}" 2>/dev/null | sed -n 's/^\(.*\): \(\/.*\)/\1 \2/p' |
    while read -r owners path; do
      for owner in ${owners//,/ }; do echo "${owner%%:*} $path"; done
    done >"$work/owners"
else
  : >"$work/owners"
fi

checked=0
while read -r what package paths; do
  if [ -z "$paths" ]; then
    fail "$package is installed, but there is no $what"
    continue
  fi
  read -r -a paths <<<"$paths"
  mapfile -t owning < <(for path in "${paths[@]}"; do
    awk -v path="$path" '$2 == path { print $1 }' "$work/owners"
  done | sort -u)
  via=""
  case " ${owning[*]} " in
    *" $package "*) ;;
    *)
      for dependency in $(depends "$package"); do
        case " ${owning[*]} " in *" $dependency "*) via=$dependency ;; esac
      done
      if [ -z "$via" ]; then
        fail "$what (${paths[0]}) comes with ${owning[*]:-no package}, not $package"
        continue
      fi ;;
  esac
  checked=$((checked + 1))
  echo "$what: $package${via:+ (through $via)}"
done <"$work/candidates"
[ ${#absent[@]} -eq 0 ] ||
  echo "not installed here, so not checked: $(printf '%s\n' "${absent[@]}" | sort -u | xargs)"
[ "$checked" -gt 0 ] || fail "no package of $table is installed: nothing was checked"
finish
