#!/usr/bin/env bash
# Writes the release tarball lista-VERSION.tar.gz and its checksum file lista-VERSION.tar.gz.sha256
# into OUT_DIR (default build/dist). The tarball holds the committed tree of REVISION (default
# HEAD) under the folder lista-VERSION/, with the commit's time on every file and no name or time
# in the gzip header, so the same commit always gives the same bytes. VERSION is the one in the
# project() call of CMakeLists.txt at that commit. The checksum file names the tarball without a
# folder: `sha256sum -c` verifies it in the folder that holds both.
#   tools/dist.sh [OUT_DIR [REVISION]]
set -eu -o pipefail
cd "$(dirname "$0")/.."
out=${1:-build/dist} revision=${2:-HEAD}

# A tree unpacked from the tarball inside another project's work tree is no checkout of its own:
# git would answer for the outer repository.
top=$(git rev-parse --show-toplevel 2>/dev/null) || top=""
if [ "$top" != "$(pwd -P)" ]; then
  echo "dist: $(pwd) is not a git checkout of its own: the tarball is made from a commit" >&2
  exit 1
fi
commit=$(git rev-parse --verify --quiet "$revision^{commit}") ||
  { echo "dist: $revision is not a commit of $(pwd)" >&2; exit 1; }
version=$(git show "$commit:CMakeLists.txt" |
  sed -n 's/^project(lista VERSION \([0-9][0-9.]*\)[ )].*/\1/p')
[ -n "$version" ] ||
  { echo "dist: no version in the project() call of CMakeLists.txt" >&2; exit 1; }
if [ "$revision" = HEAD ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "dist: note: the tarball holds the last commit; the changes not committed are left out"
fi

name=lista-$version
mkdir -p "$out"
# The archive is made in a scratch repository that borrows this one's objects, with git's
# defaults and the settings below: nothing of the maker's (the system's and the user's git
# settings, this clone's config and info/attributes, umask, GZIP) reaches it. Every file is then
# as committed (the committed .gitattributes turns line-end conversion off), files 0644 or 0755
# as committed, folders 0755.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git init -q --bare "$scratch/repo"
git rev-parse --path-format=absolute --git-path objects >"$scratch/repo/objects/info/alternates"
env -u GIT_CONFIG_PARAMETERS -u GIT_CONFIG_COUNT GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null \
  GIT_ATTR_NOSYSTEM=1 GIT_DIR="$scratch/repo" \
  git -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022 -c core.attributesFile=/dev/null \
  archive --format=tar --prefix="$name/" "$commit" |
  env -u GZIP gzip -n -9 >"$out/$name.tar.gz.tmp"
mv "$out/$name.tar.gz.tmp" "$out/$name.tar.gz"
(cd "$out" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "dist: wrote $out/$name.tar.gz and $name.tar.gz.sha256" \
  "from $(git rev-parse --short "$commit")"
