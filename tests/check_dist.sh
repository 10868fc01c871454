#!/usr/bin/env bash
# Checks the release tarball of the source tree's last commit: made by tools/dist.sh from clones
# of the tree under different git settings of the maker, umasks and a GZIP variable, it is the
# same bytes every time, and so is a tarball made from the tree itself; the checksum file
# verifies it in a folder that holds only the two; it holds exactly the committed files, each
# with its committed bytes (no CR the commit does not have) and mode, under lista-VERSION/, with
# the commit's time and no name or time in the gzip header; unpacked alone or inside another git
# work tree, its own copy of this test skips, and its tools/dist.sh refuses with a line that says
# why. tests/check_plain_configure.sh builds a tarball of the work tree, as a distribution would,
# and runs its unit tests.
#   check_dist.sh SOURCE_DIR VERSION
# Skipped when SOURCE_DIR is not the top of a git work tree (a tree unpacked from the tarball).
# shellcheck source=tests/testlib.sh
. "$(dirname "$0")/testlib.sh"
src=$1 version=$2
name=lista-$version

command -v git >/dev/null || skip "git is not installed (Debian package git)"
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null) || top=""
[ -n "$top" ] && [ "$top" = "$(cd "$src" && pwd -P)" ] ||
  skip "$src is not a git checkout of its own: the tarball is made from a commit"
commit=$(git -C "$src" rev-parse --verify HEAD) || die "$src has no commit"

# The maker's settings the tarball must not depend on: what they are | the umask | the maker's
# git settings (KEY=VALUE;..., in the user's git configuration, or info/attributes=LINE in the
# clone's) | the environment (NAME=VALUE).
crlf_attributes=$work/crlf.gitattributes
echo '* text eol=crlf' >"$crlf_attributes"
makers=(
  "git's defaults|022||"
  "core.autocrlf=true|022|core.autocrlf=true|"
  "core.autocrlf=input, core.eol=crlf|022|core.autocrlf=input;core.eol=crlf|"
  "a user's attributes file that asks for CRLF|022|core.attributesFile=$crlf_attributes|"
  "the clone's info/attributes asking for CRLF|022|info/attributes=* text eol=crlf|"
  "tar.umask=user under umask 077|077|tar.umask=user|"
  "GZIP=--rsyncable in the environment|022||GZIP=--rsyncable"
)
make_tarball() { # make_tarball TREE OUT_DIR UMASK ENV...: runs TREE's dist.sh, its log in OUT.log
  local tree=$1 out=$2 mask=$3
  shift 3
  (umask "$mask" && env "$@" "$tree/tools/dist.sh" "$out") >"$out.log" 2>&1 &&
    [ -f "$out/$name.tar.gz" ] || { cat "$out.log"; return 1; }
}
make_tarball "$src" "$work/tree" 022 || die "tools/dist.sh failed in $src"
tarball=$work/tree/$name.tar.gz
for entry in "${makers[@]}"; do
  IFS='|' read -r what mask settings environment <<<"$entry"
  clone=$work/clone config=$work/gitconfig
  rm -rf "$clone" "$work/made" "$config"
  touch "$config"
  git clone -q --shared --no-checkout "$src" "$clone" &&
    git -C "$clone" checkout -q --detach "$commit" || die "cannot clone $src"
  # The clone runs this tree's tools/dist.sh, which may be newer than its commit.
  cp "$src/tools/dist.sh" "$clone/tools/dist.sh"
  IFS=';' read -r -a settings <<<"$settings"
  for setting in "${settings[@]}"; do
    case $setting in
      info/attributes=*)
        file=$(git -C "$clone" rev-parse --path-format=absolute --git-path info/attributes)
        mkdir -p "${file%/*}" && echo "${setting#*=}" >"$file" ;;
      *) git config --file "$config" "${setting%%=*}" "${setting#*=}" ;;
    esac
  done
  read -r -a environment <<<"$environment"
  if ! make_tarball "$clone" "$work/made" "$mask" GIT_CONFIG_GLOBAL="$config" \
    "${environment[@]}"; then
    fail "$what: tools/dist.sh failed"
  elif ! cmp -s "$tarball" "$work/made/$name.tar.gz"; then
    fail "$what: the tarball differs from the one made in $src"
  else
    echo "$what: the same bytes"
  fi
done

# A checkout made with core.autocrlf=true holds the committed bytes (the committed .gitattributes
# turns conversion off), the bytes the tarball holds, whose build and tests follow below.
clone=$work/autocrlf
git clone -q --shared --no-checkout "$src" "$clone" && git -C "$clone" config core.autocrlf true &&
  git -C "$clone" checkout -q --detach "$commit" || die "cannot clone $src"
git -C "$clone" ls-tree -r "$commit" | awk '$1 ~ /^100/ { print $3 " " $4 }' >"$work/blobs"
converted=$(while read -r blob path; do
  [ "$(git hash-object --no-filters "$clone/$path")" = "$blob" ] || echo "$path"
done <"$work/blobs")
[ -z "$converted" ] ||
  fail "a checkout with core.autocrlf=true converts:" "$(echo "$converted" | head -5 | tr '\n' ' ')"

# The tarball of an older revision, made in a work tree whose version is newer, is named and
# filled from that revision; the work tree's own is named from its version.
bumped=9.8.7
sed -i "s/^project(lista VERSION $version/project(lista VERSION $bumped/" "$clone/CMakeLists.txt"
git -C "$clone" -c user.name=lista -c user.email=lista@localhost commit -q -m bump \
  CMakeLists.txt || die "cannot commit in $clone"
cp "$src/tools/dist.sh" "$clone/tools/dist.sh"
for entry in "$commit|$version" "HEAD|$bumped"; do
  IFS='|' read -r revision expected <<<"$entry"
  rm -rf "$work/revision"
  if ! "$clone/tools/dist.sh" "$work/revision" "$revision" >"$work/revision.log" 2>&1; then
    fail "tools/dist.sh of $revision failed: $(cat "$work/revision.log")"
  elif [ ! -f "$work/revision/lista-$expected.tar.gz" ]; then
    fail "the tarball of $revision is not lista-$expected.tar.gz: $(ls "$work/revision")"
  elif ! tar -xzOf "$work/revision/lista-$expected.tar.gz" "lista-$expected/CMakeLists.txt" |
    grep -q "^project(lista VERSION $expected "; then
    fail "lista-$expected.tar.gz does not hold the CMakeLists.txt of version $expected"
  else
    echo "the tarball of $revision with version $bumped in the work tree: lista-$expected.tar.gz"
  fi
done

# The checksum file names the tarball alone, and verifies it beside it wherever the two go.
mkdir "$work/download"
mv "$tarball" "$tarball.sha256" "$work/download/"
tarball=$work/download/$name.tar.gz
grep -Eqx "[0-9a-f]{64}  $name\.tar\.gz" "$tarball.sha256" ||
  fail "$name.tar.gz.sha256 is not one line naming $name.tar.gz: $(head -2 "$tarball.sha256")"
(cd "$work/download" && sha256sum --quiet -c "$name.tar.gz.sha256") ||
  fail "$name.tar.gz.sha256 does not verify the tarball beside it"

# Nothing of the moment it was made: no name and no time in the gzip header (its flags, byte 3,
# without FNAME; its MTIME, bytes 4 to 7, zero), and the commit's time on every entry.
read -r -a header <<<"$(od -An -tx1 -N8 "$tarball")"
[ "${header[0]}${header[1]}" = 1f8b ] || fail "$name.tar.gz is not gzip data"
[ $((0x${header[3]} & 0x08)) -eq 0 ] || fail "the gzip header holds a file name"
[ "${header[4]}${header[5]}${header[6]}${header[7]}" = 00000000 ] ||
  fail "the gzip header holds a time"
committed=$(TZ=UTC git -C "$src" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S')
TZ=UTC tar --full-time -tvzf "$tarball" | awk '{ print $4 " " $5 }' | sort -u >"$work/times"
[ "$(cat "$work/times")" = "$committed" ] ||
  fail "the entries' times are not the commit's ($committed):" \
    "$(head -3 "$work/times" | tr '\n' ' ')"

# Exactly the committed files, each with the committed mode and bytes: "MODE BLOB PATH" lines,
# the blob's id computed from the unpacked file with no conversion; folders 0755.
mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" || die "cannot unpack $tarball"
tree=$work/unpacked/$name
[ -f "$tree/CMakeLists.txt" ] || die "no $name/CMakeLists.txt in the tarball"
git -C "$src" ls-tree -r HEAD | awk '{ print $1 " " $3 " " $4 }' | sort -k3 >"$work/committed"
tar -tvzf "$tarball" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' >"$work/folders"
[ ! -s "$work/folders" ] || fail "folders not 0755: $(head -3 "$work/folders")"
(cd "$tree" && find . -type f | sed 's|^\./||' | sort) >"$work/paths"
(cd "$tree" && git hash-object --no-filters --stdin-paths) <"$work/paths" >"$work/blobs"
while read -r path; do
  case $(stat -c %a "$tree/$path") in
    644) echo 100644 ;;
    755) echo 100755 ;;
    *) echo "mode-$(stat -c %a "$tree/$path")" ;;
  esac
done <"$work/paths" >"$work/modes"
paste -d' ' "$work/modes" "$work/blobs" "$work/paths" | sort -k3 >"$work/listed"
if ! diff "$work/committed" "$work/listed" >"$work/diff"; then
  fail "the tarball does not hold exactly the committed files with their modes and bytes:"
  # Each differing file's mode and CRs, in the tarball and in the commit.
  sed -n 's/^[<>] [^ ]* [^ ]* //p' "$work/diff" | sort -u | head -10 | while read -r path; do
    if [ -f "$tree/$path" ]; then
      here="mode $(stat -c %a "$tree/$path"), $(tr -cd '\r' <"$tree/$path" | wc -c) CR"
    else
      here="missing"
    fi
    there=$(git -C "$src" ls-tree HEAD -- "$path" | cut -d' ' -f1)
    [ -z "$there" ] ||
      there="mode $there, $(git -C "$src" show "HEAD:$path" | tr -cd '\r' | wc -c) CR"
    echo "  $path: in the tarball ${here}; committed ${there:-not at all}"
  done
fi

# Unpacked alone or inside another project's git work tree (a packaging repository, a
# monorepo's third_party/), the tree is no checkout of its own: its check skips and its
# dist.sh refuses, rather than asking the outer repository for a commit.
outer=$work/outer
git init -q "$outer" && git -C "$outer" -c user.name=lista -c user.email=lista@localhost \
  commit -q --allow-empty -m outer ||
  die "cannot make a git work tree to unpack into"
mkdir -p "$outer/third_party"
tar -xzf "$tarball" -C "$outer/third_party" || die "cannot unpack $tarball"
for place in "$tree" "$outer/third_party/$name"; do
  "$place/tests/check_dist.sh" "$place" "$version" >"$work/nested" 2>&1
  status=$?
  if [ "$status" -ne 77 ] || ! grep -q '^skipped: ' "$work/nested"; then
    fail "the tarball's test in $place did not skip (status $status): $(head -3 "$work/nested")"
  fi
  if "$place/tools/dist.sh" "$work/nested-dist" >"$work/nested" 2>&1; then
    fail "the tarball's tools/dist.sh in $place made a tarball"
  elif ! grep -q '^dist: ' "$work/nested" || grep -q '^fatal: ' "$work/nested"; then
    fail "the tarball's tools/dist.sh in $place failed without saying why: $(cat "$work/nested")"
  fi
done

[ "$failures" -eq 0 ] &&
  echo "$name.tar.gz: the same bytes under every setting, the committed files"
finish
