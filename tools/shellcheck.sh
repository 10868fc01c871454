#!/usr/bin/env bash
# Runs shellcheck, with the settings of .shellcheckrc, over every shell script of the source tree:
# the files named *.sh and those whose first line starts a shell. build/ and .git are left out.
# Any finding fails the run.
#   tools/shellcheck.sh
set -u -o pipefail
cd "$(dirname "$0")/.." || exit 1
scripts=()
while IFS= read -r -d '' file; do
  case $file in
    *.sh) scripts+=("$file") ;;
    *) head -1 "$file" | grep -Eq '^#!.*(/|env )(ba|da|k)?sh( |$)' && scripts+=("$file") ;;
  esac
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f -print0 | sort -z)
[ ${#scripts[@]} -gt 0 ] || { echo "shellcheck: found no scripts"; exit 1; }
if ! shellcheck "${scripts[@]}"; then
  echo "shellcheck: findings in the scripts above"
  exit 1
fi
echo "shellcheck: no findings in ${#scripts[@]} scripts"
