#!/usr/bin/env bash
# Checks that the Debian package is reproducible: builds it from the committed tree (HEAD) in
# a clone whose path differs from this checkout's, with another umask and time zone, and
# compares it byte for byte with a first build. On a difference, diffoscope (when installed)
# shows where.
#   scripts/check-reproducible.sh [DEB]
# DEB is a package that scripts/package.sh made in this checkout; it serves as the first
# build while the checkout has no change against HEAD. Without it, or with changes, the
# first build is made in a clone as well.
set -euo pipefail
cd "$(dirname "$0")/.."
given=${1:+$(realpath "$1")}
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No compiler cache: each build compiles everything itself.
export CCACHE_DISABLE=1
# Builds the package from HEAD in `folder`; prints its path.
build_in() {
  local folder=$1 mask=$2 zone=$3
  (
    umask "$mask"
    git clone --quiet --shared --no-checkout . "$folder"
    git -C "$folder" checkout --quiet --detach "$commit"
    cd "$folder" && TZ=$zone scripts/package.sh --deb >/dev/null
  )
  ls "$folder"/dist/zelvar_*_amd64.deb
}
if [[ -n "$given" && -z "$(git status --porcelain --untracked-files=no)" ]]; then
  first=$given
else
  first=$(build_in "$work/a" 022 UTC)
fi
second=$(build_in "$work/second-build-folder" 077 Pacific/Auckland)
if cmp -s "$first" "$second"; then
  echo "check-reproducible: $(basename "$first") is the same in both builds"
  exit 0
fi
echo "check-reproducible: the two builds of $(basename "$first") differ" >&2
if command -v diffoscope >/dev/null; then diffoscope "$first" "$second" >&2 || true; fi
exit 1
