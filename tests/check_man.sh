#!/usr/bin/env bash
# lista(3), installed under PREFIX, is found under every function name the header declares (the
# exported functions of src/lista.symbols, in order), each in the page's NAME section, and the
# page shown through an alias is lista(3) itself.
#   check_man.sh PREFIX SOURCE_DIR
set -u
prefix=$1 src=$2 ok=1
page=$(find "$prefix" -path '*/man3/lista.3' | head -1)
[ -f "$page" ] || { echo "lista.3 is not installed under $prefix"; exit 1; }
export MANPATH=${page%/man3/lista.3} MANWIDTH=80 LC_ALL=C
functions=$(sed -n 's/^[A-Za-z].*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*);$/\1/p' "$src/src/lista.h")
exported=$(grep '^[A-Za-z_]' "$src/src/lista.symbols")
[ -n "$functions" ] && [ "$functions" = "$exported" ] ||
  { echo "lista.h declares '$functions'; src/lista.symbols exports '$exported'"; ok=0; }
for name in lista $functions; do
  grep -qx "\.Nm $name\( ,\)\{0,1\}" "$page" || { echo "$name is not in lista.3's NAME"; ok=0; }
  # man-db names the page an alias leads to, mandoc the alias itself.
  case $(man -w "$name" 2>&1) in
    "$MANPATH/man3/$name.3" | "$page") ;;
    *) echo "man -w $name: $(man -w "$name" 2>&1)"; ok=0 ;;
  esac
done
man -P cat criaLista 2>&1 | col -b >"$prefix.man.txt"
grep -q "imprimeLista --\{0,1\} keyed list" "$prefix.man.txt" && grep -q "^CAVEATS" "$prefix.man.txt" ||
  { head -20 "$prefix.man.txt"; echo "man criaLista did not show lista(3)"; ok=0; }
[ "$ok" -eq 1 ] && echo "lista(3) found under lista and $(echo "$functions" | wc -l) function names"
