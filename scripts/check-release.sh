#!/usr/bin/env bash
# Checks the source release that scripts/release.sh made from HEAD: the same bytes once more
# from a clone in another folder, under another umask and time zone and (with faketime) on
# another day; everything under zelvar-<version>/ with nothing of git in it; and the packaging
# the distributions build from (zelvar.spec, the PKGBUILD) inside, naming that version.
#   scripts/check-release.sh dist/zelvar-<version>.tar.gz
set -euo pipefail
cd "$(dirname "$0")/.."
release=$(realpath "$1")
name=$(basename "$release" .tar.gz)
failures=0
fail() { echo "check-release: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
later=()
if command -v faketime >/dev/null; then later=(faketime -f +400d); fi
git clone --quiet --shared --no-checkout . "$work/another-folder"
git -C "$work/another-folder" checkout --quiet --detach "$(git rev-parse HEAD)"
(cd "$work/another-folder" && umask 077 && TZ=Pacific/Auckland "${later[@]}" scripts/release.sh >/dev/null)
again=$work/another-folder/dist/$name.tar.gz
if [[ ! -f "$again" ]]; then
  fail "the second release has another name: $(ls "$work/another-folder/dist")"
elif ! cmp -s "$release" "$again"; then
  fail "the release differs when made again from the same commit"
  if command -v diffoscope >/dev/null; then diffoscope "$release" "$again" >&2 || true; fi
fi

entries=$(tar -tzf "$release")
outside=$(grep -v "^$name/" <<<"$entries" || true)
[[ -z "$outside" ]] || fail "entries outside $name/: $outside"
of_git=$(grep -E '(^|/)\.git(/|$|ignore$|attributes$|modules$)|/\.ci/' <<<"$entries" || true)
[[ -z "$of_git" ]] || fail "git's files in the release: $of_git"
for needed in CMakeLists.txt LICENSE README.md packaging/rpm/zelvar.spec packaging/arch/PKGBUILD \
  app/ rain/ platform/ art/ data/zelvar.1 tests/; do
  grep -q -x "$name/$needed" <<<"$entries" || fail "$needed is missing"
done
# The committed files, every one: nothing of the working tree, nothing left out.
committed=$(git ls-files | grep -v -E '^(\.gitignore|\.gitattributes|\.ci/)' | sed "s#^#$name/#" | sort)
files=$(tar -tvzf "$release" | grep -v '^d' | awk '{ print $6 }' | sort)
[[ "$files" == "$committed" ]] || fail "the files differ from the commit's:
$(diff <(echo "$committed") <(echo "$files") | head -n 20 || true)"
# The packaging names the release's version.
version=${name#zelvar-}
spec_version=$(tar -xzOf "$release" "$name/packaging/rpm/zelvar.spec" | sed -n 's/^Version: *//p')
arch_version=$(tar -xzOf "$release" "$name/packaging/arch/PKGBUILD" | sed -n 's/^pkgver=//p')
[[ "$spec_version" == "$version" ]] || fail "zelvar.spec's Version is $spec_version, not $version"
[[ "$arch_version" == "$version" ]] || fail "the PKGBUILD's pkgver is $arch_version, not $version"
# Owner, group and modes depend on nobody's machine.
odd=$(tar -tvzf "$release" | awk '$2 != "0/0" || ($1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx)$/)')
[[ -z "$odd" ]] || fail "entries with another owner or mode: $(head -n 3 <<<"$odd")"

if ((failures > 0)); then
  echo "check-release: $failures problem(s) with $(basename "$release")" >&2
  exit 1
fi
echo "check-release: $(basename "$release") is reproducible and holds the commit's files alone"
