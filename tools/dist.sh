#!/usr/bin/env bash
# Writes the release tarball lista-VERSION.tar.gz and its checksum file lista-VERSION.tar.gz.sha256
# into OUT_DIR (default build/dist). The tarball holds the committed tree of REVISION (default
# HEAD) under the folder lista-VERSION/, with the commit's time on every file and no name or time
# in the gzip header, so the same commit always gives the same bytes. VERSION is the one in the
# project() call of CMakeLists.txt at that commit.
#   tools/dist.sh [OUT_DIR [REVISION]]
set -eu -o pipefail
cd "$(dirname "$0")/.."
out=${1:-build/dist} revision=${2:-HEAD}

git rev-parse --verify --quiet "$revision^{commit}" >/dev/null ||
  { echo "dist: $revision is not a commit of $(pwd)" >&2; exit 1; }
version=$(git show "$revision:CMakeLists.txt" |
  sed -n 's/^project(lista VERSION \([0-9][0-9.]*\)[ )].*/\1/p')
[ -n "$version" ] || { echo "dist: no version in the project() call of CMakeLists.txt" >&2; exit 1; }
if [ "$revision" = HEAD ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "dist: note: the tarball holds the last commit; the changes not committed are left out"
fi

name=lista-$version
mkdir -p "$out"
git archive --format=tar --prefix="$name/" "$revision" | gzip -n -9 >"$out/$name.tar.gz.tmp"
mv "$out/$name.tar.gz.tmp" "$out/$name.tar.gz"
(cd "$out" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "dist: wrote $out/$name.tar.gz and $name.tar.gz.sha256 from $(git rev-parse --short "$revision")"
