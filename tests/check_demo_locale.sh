#!/usr/bin/env bash
# Runs the demonstration under a locale whose decimal separator is a comma and requires the exact
# transcript: the grades print as 9.700000 under any locale, since the demonstration never
# changes the C locale it starts in.
#   check_demo_locale.sh DEMO EXPECTED_TRANSCRIPT
# A machine without the locale (a build chroot, say) reports the test skipped with that reason;
# make test installs it (tools/check-deps.sh --install gcc generates it). A locale of that name
# without a decimal comma fails the check, since it would prove nothing.
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/testlib.sh"
demo=$1 expected=$2
name=de_DE.UTF-8

# A missing locale makes locale(1) warn on standard error.
point=$(LC_ALL=$name locale decimal_point 2>"$work/locale.err")
[ -s "$work/locale.err" ] &&
  skip "the locale $name is not installed (tools/check-deps.sh --install gcc generates it)"
[ "$point" = , ] || die "the locale $name has no decimal comma (decimal point '$point')"
# A program that takes the locale from the environment formats with it.
formatted=$(env LC_ALL="$name" printf '%.1f' 9,7 2>&1)
[ "$formatted" = 9,7 ] || die "printf under $name prints '$formatted', not 9,7"
echo "under $name, printf formats 9.7 as $formatted"

LC_ALL=$name LANG=$name "$(dirname "$0")/check_demo.sh" "$demo" "$expected" ||
  fail "the transcript under $name is not the expected one"
finish
