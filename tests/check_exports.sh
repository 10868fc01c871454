#!/usr/bin/env bash
# Checks what the built library offers to the programs that link it.
#   check_exports.sh static ARCHIVE FUNCTION...
#     the archive defines exactly these global symbols, so that no helper of the library can
#     clash with a symbol of the program it is linked into;
#   check_exports.sh shared LIBRARY SONAME VERSION_NODE FUNCTION...
#     the library's soname is SONAME; it exports exactly these functions, each as the default
#     version FUNCTION@@VERSION_NODE; the only library it needs is libc.so.6;
#   check_exports.sh dll DLL IMPORT_LIBRARY FUNCTION...
#     the DLL's export table names exactly these functions, under the DLL's own name; its import
#     library offers exactly these; it imports no DLL of the C++ or GCC runtime.
# LISTA_NM, LISTA_OBJDUMP and LISTA_READELF name the target's tools (default: the host's).
set -u
nm=${LISTA_NM:-nm} objdump=${LISTA_OBJDUMP:-objdump} readelf=${LISTA_READELF:-readelf}
kind=$1 lib=$2
shift 2
[ -f "$lib" ] || { echo "no library at $lib"; exit 1; }
ok=1

# same WHAT EXPECTED ACTUAL: both are sorted lists, one item a line.
same() {
  if [ "$2" != "$3" ]; then
    echo "$1 differ (< expected, > found):"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | grep '^[<>]'
    ok=0
  fi
}

case $kind in
  static)
    expected=$(printf '%s\n' "$@" | sort)
    # nm prints "VALUE TYPE NAME" for each defined global symbol of each member. Weak objects
    # (type V) are left out: they are data that instrumentation adds, such as the type descriptors
    # of UBSan or the records of coverage, which merge with the program's own and cannot clash.
    # Left out as well, for the cross builds' sake: definitions in COMDAT sections of a PE
    # archive, which the linker merges with every other copy (MinGW's <cstdio> defines printf so,
    # inline), and names with a dot, the compiler's own (i686's __x86.get_pc_thunk.bx), which no
    # C or C++ program can define.
    comdat=$("$objdump" -h "$lib" | sed -n 's/.*(COMDAT \([^ ]*\) .*/\1/p' | sort -u)
    actual=$("$nm" -g --defined-only "$lib" |
      awk 'NF == 3 && $2 != "V" && $3 !~ /\./ { print $3 }' | grep -vxF -e "${comdat:-.}" | sort)
    same "the archive's global symbols" "$expected" "$actual"
    ;;
  shared)
    soname=$1 node=$2
    shift 2
    expected=$(printf "%s@@$node\n" "$@" | sort)
    # The version node itself is listed as an absolute symbol, NODE by GNU nm and NODE@@NODE by
    # llvm-nm: not an export.
    actual=$("$nm" -D --defined-only "$lib" |
      awk -v node="$node" '!($2 == "A" && ($3 == node || $3 == node "@@" node)) { print $3 }' |
      sort)
    same "the exported symbols" "$expected" "$actual"
    found_soname=$("$readelf" -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    same "the sonames" "$soname" "$found_soname"
    needed=$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
    same "the libraries needed" "libc.so.6" "$needed"
    ;;
  dll)
    implib=$1
    shift
    expected=$(printf '%s\n' "$@" | sort)
    table=$(mktemp)
    trap 'rm -f "$table"' EXIT
    "$objdump" -p "$lib" >"$table" || { echo "$objdump cannot read $lib"; exit 1; }
    # The names follow the heading "[Ordinal/Name Pointer] Table", one "[ N] name" a line.
    actual=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' \
      "$table" | sort)
    same "the exported functions" "$expected" "$actual"
    name=$(sed -n 's/^Name[[:space:]].* //p' "$table" | head -1)
    same "the DLL's names" "${lib##*/}" "$name"
    runtime=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$table" |
      grep -iE '^lib(stdc\+\+|gcc_s|winpthread)' | sort)
    same "the runtime DLLs imported" "" "$runtime"
    [ -f "$implib" ] || { echo "no import library at $implib"; exit 1; }
    offered=$("$nm" -g --defined-only "$implib" |
      awk '$3 ~ /^__imp_/ { sub(/^__imp_/, "", $3); print $3 }' | sort)
    same "the import library's functions" "$expected" "$offered"
    ;;
  *) echo "check_exports: unknown kind '$kind'"; exit 2 ;;
esac

if [ "$ok" -eq 1 ]; then echo "$lib: $kind library, exports as expected: $*"; exit 0; fi
exit 1
