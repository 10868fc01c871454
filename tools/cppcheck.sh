#!/usr/bin/env bash
# cppcheck over src/, tests/, bench/ and examples/; any finding fails it.
#   tools/cppcheck.sh
set -u
cd "$(dirname "$0")/.." || exit 1
dirs=(src tests)
for dir in bench examples; do [ -d "$dir" ] && dirs+=("$dir"); done
cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
  --std=c++17 --library=googletest --suppress=missingIncludeSystem --quiet -I src "${dirs[@]}" ||
  { echo "cppcheck: FAILED: findings above"; exit 1; }
echo "cppcheck: no findings"
