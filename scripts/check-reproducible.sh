#!/usr/bin/env bash
# Checks that the Debian package is reproducible: builds it twice from the committed tree
# (HEAD), in two clones whose paths differ in length, with different umasks and time zones,
# one after the other, and compares the two files byte for byte. On a difference, diffoscope
# (when installed) shows where.
#   scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No compiler cache: each build compiles everything itself.
export CCACHE_DISABLE=1
build_in() {
  local folder=$1 mask=$2 zone=$3
  (
    umask "$mask"
    git clone --quiet --shared --no-checkout . "$folder"
    git -C "$folder" checkout --quiet --detach "$commit"
    cd "$folder" && TZ=$zone scripts/package.sh --deb >/dev/null
  )
}
build_in "$work/a" 022 UTC
build_in "$work/second-build-folder" 077 Pacific/Auckland
first=$(ls "$work"/a/dist/zelvar_*_amd64.deb)
second=$(ls "$work"/second-build-folder/dist/zelvar_*_amd64.deb)
if cmp -s "$first" "$second"; then
  echo "check-reproducible: $(basename "$first") is the same in both builds"
  exit 0
fi
echo "check-reproducible: the two builds of $(basename "$first") differ" >&2
if command -v diffoscope >/dev/null; then diffoscope "$first" "$second" >&2 || true; fi
exit 1
