#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that the manual finds lista(3) under every
# name a reader may ask for: each function the header declares must be in the page's NAME
# section, and `man -w NAME` must resolve to that name's page under the prefix. The page reached
# through an alias must render as lista(3) itself.
#   check_man.sh CMAKE BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/testlib.sh"
cmake=$1 build=$2 src=$3
page=$src/man/lista.3

if ! "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  die "cmake --install failed"
fi
mandir=$(dirname "$(find "$work/prefix" -path '*/man3/lista.3' | head -1)")
[ -f "$mandir/lista.3" ] || die "lista.3 was not installed"
mandir=$(dirname "$mandir")

# The function names of the header: every identifier followed by "(" at the start of a prototype.
# They must be the exported functions of src/lista.symbols, in its order.
functions=$(sed -n 's/^[A-Za-z].*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*);$/\1/p' "$src/src/lista.h")
exported=$(grep '^[A-Za-z_]' "$src/src/lista.symbols")
[ -n "$exported" ] || die "src/lista.symbols names no function"
[ "$functions" = "$exported" ] ||
  fail "lista.h declares: $(echo "$functions" | tr '\n' ' ')but src/lista.symbols exports:" \
    "$(echo "$exported" | tr '\n' ' ')"

export MANPATH=$mandir MANWIDTH=80 LC_ALL=C
for name in lista $functions; do
  grep -qx "\.Nm $name\( ,\)\{0,1\}" "$page" || fail "$name is not in the NAME section of lista.3"
  # man-db names the page an alias leads to, mandoc the alias itself.
  found=$(man -w "$name" 2>&1)
  case $found in
    "$mandir/man3/$name.3" | "$mandir/man3/lista.3") ;;
    *) fail "man -w $name: '$found', expected a page under $mandir/man3" ;;
  esac
  if command -v mman >/dev/null 2>&1; then
    found=$(mman -w "$name" 2>/dev/null)
    [ "$found" = "$mandir/man3/$name.3" ] || fail "mman -w $name: '$found'"
  fi
done

# Through an alias, each reader shows the whole page: its title and its last section.
man -P cat criaLista 2>&1 | col -b >"$work/man.txt"
grep -q "imprimeLista --\{0,1\} keyed list" "$work/man.txt" && grep -q "^CAVEATS" "$work/man.txt" ||
  { head -20 "$work/man.txt"; fail "man criaLista did not show lista(3)"; }
if command -v mman >/dev/null 2>&1; then
  mman -c criaLista 2>/dev/null | col -b >"$work/mman.txt"
  grep -q "imprimeLista --\{0,1\} keyed list" "$work/mman.txt" &&
    grep -q "^CAVEATS" "$work/mman.txt" ||
    { head -20 "$work/mman.txt"; fail "mman criaLista did not show lista(3)"; }
fi

[ "$failures" -eq 0 ] &&
  echo "lista(3) installed under $mandir and found under lista and all" \
    "$(echo "$exported" | wc -l) function names"
finish
