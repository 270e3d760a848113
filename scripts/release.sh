#!/usr/bin/env bash
# Makes the source release dist/zelvar-<version>.tar.gz from a commit (HEAD unless given) and
# prints its SHA-256 sum. It holds the tree a distribution's build needs (sources, tests, art,
# packaging) under zelvar-<version>/, and nothing of git: no .git, no .gitignore, no CI script.
#   scripts/release.sh [COMMIT]
#
# Reproducible: from the same commit it has the same bytes, in any folder, at any time, under
# any umask or time zone. Every entry carries the commit's time, owner and group 0 with no
# names, a mode of 0644 or 0755 (0755 for folders and the programs git marks executable), and
# the entries come sorted by name; gzip writes no name or time stamp.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
# The version is the commit's, not the working tree's.
version=$(git show "$commit:CMakeLists.txt" |
  sed -n 's/^project(zelvar VERSION \([0-9.]*\) .*/\1/p')
[[ -n "$version" ]] || { echo "release: no project version in CMakeLists.txt" >&2; exit 1; }
if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
  echo "release: the working tree has changes; the release holds commit ${commit:0:12} only" >&2
fi
epoch=$(git log -1 --format=%ct "$commit")
name=zelvar-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive --format=tar --prefix="$name/" "$commit" | tar -x -C "$work"
rm -rf "$work/$name/.gitignore" "$work/$name/.gitattributes" "$work/$name/.ci"
# git archive keeps only the executable bit; make the rest independent of the caller's umask.
chmod -R u=rwX,go=rX "$work/$name"

mkdir -p dist
out=dist/$name.tar.gz
LC_ALL=C tar -C "$work" --sort=name --format=gnu --mtime="@$epoch" \
  --owner=0 --group=0 --numeric-owner -c "$name" | gzip -9 -n >"$out.part"
mv "$out.part" "$out"
sha256sum "$out"
