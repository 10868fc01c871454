#!/usr/bin/env bash
# Reads a built library with the target's tools (NM READELF OBJDUMP, then one of):
#   static ARCHIVE FUNCTION...: exactly these global symbols, so none can clash with a program's
#   shared LIBRARY SONAME NODE FUNCTION...: that soname, FUNCTION@@NODE each exported, libc alone
#   dll DLL IMPORT_LIBRARY FUNCTION...: these in both tables, no C++ runtime DLL imported
#   self-check LIBRARY 0|1: the self-check's messages are in it (1) or not (0)
#   armhf|armel PROGRAM LIBRARY...: the loader and float ABI marks of that architecture
set -u
nm=$1 readelf=$2 objdump=$3 kind=$4 lib=$5
shift 5
[ -f "$lib" ] || { echo "no file $lib"; exit 1; }
ok=1
same() {  # WHAT EXPECTED FOUND: two lists, one item a line
  [ "$2" = "$3" ] && return
  echo "$1 differ (< expected, > found):"
  diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | grep '^[<>]'
  ok=0
}
arm() {  # LOADER FLAG VFP_ARGS PROGRAM LIBRARY...: armel's objects carry no Tag_ABI_VFP_args
  local file
  same "the loaders" "$1" "$("$readelf" -l "$4" | sed -n 's/.*program interpreter: \(.*\)]/\1/p')"
  for file in "${@:4}"; do
    "$readelf" -h "$file" | grep -q "Flags:.*, $2" || { echo "$file: no $2 flag"; ok=0; }
    same "$file's Tag_ABI_VFP_args" "$3" "$("$readelf" -A "$file" | sed -n 's/^ *Tag_ABI_VFP_args: //p')"
  done
}

case $kind in
  static)
    # Left out: weak objects (V, sanitizer and coverage data that merge with the program's),
    # definitions in COMDAT sections of a PE archive (inline, merged by the linker) and names
    # with a dot (the compiler's own, such as __x86.get_pc_thunk.bx).
    comdat=$("$objdump" -h "$lib" | sed -n 's/.*(COMDAT \([^ ]*\) .*/\1/p' | sort -u)
    same "the archive's global symbols" "$(printf '%s\n' "$@" | sort)" "$("$nm" -g --defined-only "$lib" |
      awk 'NF == 3 && $2 != "V" && $3 !~ /\./ { print $3 }' | grep -vxF -e "${comdat:-.}" | sort)"
    ;;
  shared)
    soname=$1 node=$2
    shift 2
    # The version node is listed as an absolute symbol, NODE (GNU nm) or NODE@@NODE (llvm-nm).
    same "the exported symbols" "$(printf "%s@@$node\n" "$@" | sort)" "$("$nm" -D --defined-only "$lib" |
      awk -v n="$node" '!($2 == "A" && ($3 == n || $3 == n "@@" n)) { print $3 }' | sort)"
    same "the sonames" "$soname" "$("$readelf" -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
    same "the libraries needed" libc.so.6 "$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
    ;;
  dll)
    implib=$1
    shift
    table=$("$objdump" -p "$lib") || exit 1
    same "the exported functions" "$(printf '%s\n' "$@" | sort)" "$(sed -n \
      '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' <<<"$table" | sort)"
    same "the DLL's names" "${lib##*/}" "$(sed -n 's/^Name[[:space:]].* //p' <<<"$table" | head -1)"
    same "the runtime DLLs imported" "" "$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$table" |
      grep -iE '^lib(stdc\+\+|gcc_s|winpthread)')"
    same "the import library's functions" "$(printf '%s\n' "$@" | sort)" "$("$nm" -g --defined-only \
      "$implib" | awk '$3 ~ /^__imp_/ { sub(/^__imp_/, "", $3); print $3 }' | sort)"
    ;;
  self-check)
    found=$(grep -ac -e 'two entries share one record copy' -e 'the count is not between' "$lib")
    same "the self-check's messages found (1: yes)" "$1" "$((found > 0))"
    ;;
  armhf) arm /lib/ld-linux-armhf.so.3 "hard-float ABI" "VFP registers" "$lib" "$@" ;;
  armel) arm /lib/ld-linux.so.3 "soft-float ABI" "" "$lib" "$@" ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
[ "$ok" -eq 1 ] && echo "$lib: $kind as expected"
