#!/usr/bin/env bash
# Checks that 32-bit ARM binaries were built for the float ABI of their Debian architecture:
# armhf passes floating-point arguments in VFP registers and its programs ask for the loader
# /lib/ld-linux-armhf.so.3; armel passes them in core registers and asks for /lib/ld-linux.so.3.
# Both run on the same processors, so only these marks tell them apart.
#   check_arm_float_abi.sh hard|soft PROGRAM LIBRARY...
# LISTA_READELF names the target's readelf (default: the host's).
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
readelf=${LISTA_READELF:-readelf}
abi=$1 program=$2
shift 2
case $abi in
  hard) loader=/lib/ld-linux-armhf.so.3 flag="hard-float ABI" vfp_args="VFP registers" ;;
  soft) loader=/lib/ld-linux.so.3 flag="soft-float ABI" vfp_args="" ;;
  *) die "the float ABI is hard or soft, not '$abi'" ;;
esac

interpreter=$("$readelf" -l "$program" | sed -n 's/.*Requesting program interpreter: \(.*\)]/\1/p')
[ "$interpreter" = "$loader" ] ||
  fail "${program##*/} asks for the loader '$interpreter', not $loader ($abi-float)"
for file in "$program" "$@"; do
  "$readelf" -h "$file" | grep -q "Flags:.*, $flag" ||
    fail "${file##*/}: the ELF header's flags do not say $flag: $("$readelf" -h "$file" |
      sed -n 's/^ *Flags: *//p')"
  # armel's objects carry no Tag_ABI_VFP_args: their default is the base (core register) ABI.
  args=$("$readelf" -A "$file" | sed -n 's/^ *Tag_ABI_VFP_args: //p')
  [ "$args" = "$vfp_args" ] ||
    fail "${file##*/}: Tag_ABI_VFP_args is '$args', not '$vfp_args' ($abi-float)"
done
finish
