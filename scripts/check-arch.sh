#!/usr/bin/env bash
# Checks the Arch PKGBUILD: makepkg builds the packages from the source release (checking the
# release's SHA-256 sum, written into a copy of the PKGBUILD as updpkgsums would), the unit
# tests of its check() pass, and each package holds the .deb's files in Arch's places.
#   scripts/check-arch.sh dist/zelvar-<version>.tar.gz dist/zelvar_<version>_amd64.deb [PLASMA_DEB]
# Debian's makepkg has no pacman database to check dependencies against (-d): this machine's
# -dev packages stand in for Arch's. The KDE wallpaper package is built where the release has
# it and Qt 5 Quick is installed; PLASMA_DEB, the zelvar-plasma .deb, is then compared with it.
# makepkg refuses to run as root: as root, it runs as the user nobody. Debian has no pacman,
# which makepkg looks for even when it does not call it: PACMAN=true stands in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/package-files.sh
source "$here/lib/package-files.sh"
release=$(realpath "$1")
deb=$(realpath "$2")
plasma_deb=${3:+$(realpath "$3")}
failures=0
fail() { echo "check-arch: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$release" .tar.gz)
plasma=0
if release_builds_plasma "$release"; then plasma=1; fi
sum=$(sha256sum "$release" | cut -d' ' -f1)
tar -xzOf "$release" "$name/packaging/arch/PKGBUILD" |
  sed -e "s/^sha256sums=('SKIP')$/sha256sums=('$sum')/" -e "s/^_plasma=1$/_plasma=$plasma/" \
    >"$work/PKGBUILD"
grep -q "^sha256sums=('$sum')$" "$work/PKGBUILD" || fail "PKGBUILD has no sha256sums=('SKIP') line"
cp "$release" "$work/"

as_builder=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R nobody: "$work"
  as_builder=(runuser -u nobody --)
fi
# The package's own time stamps come from the release (SOURCE_DATE_EPOCH as makepkg wants).
epoch=$(tar -tvzf "$release" --full-time "$name/CMakeLists.txt" | awk '{ print $4 " " $5 }')
if ! (cd "$work" && "${as_builder[@]}" env HOME="$work" PACMAN=true SOURCE_DATE_EPOCH="$(date -u -d "$epoch" +%s)" \
  makepkg --nodeps --noconfirm --cleanbuild >"$work/build.log" 2>&1); then
  tail -n 40 "$work/build.log" >&2
  fail "makepkg failed"
fi
grep -q '100% tests passed' "$work/build.log" || fail "check() ran no passing unit tests"

# Arch's place for xscreensaver's display modes is /usr/lib/xscreensaver (libexec is lib there).
as_arch() { deb_files_as "$1" | sed 's#^/usr/libexec/#/usr/lib/#' | LC_ALL=C sort; }
compare() {
  local package=$1 deb=$2 expected actual
  expected=$(as_arch "$deb")
  actual=$(arch_files "$package")
  [[ "$actual" == "$expected" ]] || fail "$(basename "$package") and $(basename "$deb") differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
}
main=$(find "$work" -maxdepth 1 -name 'zelvar-[0-9]*.pkg.tar.*' | head -n 1)
if [[ -n "$main" ]]; then compare "$main" "$deb"; else fail "no zelvar package"; fi
if ((plasma)); then
  wallpaper=$(find "$work" -maxdepth 1 -name 'zelvar-plasma-[0-9]*.pkg.tar.*' | head -n 1)
  if [[ -z "$wallpaper" ]]; then
    fail "no zelvar-plasma package"
  elif [[ -n "$plasma_deb" ]]; then
    compare "$wallpaper" "$plasma_deb"
  fi
fi

if ((failures > 0)); then
  echo "check-arch: $failures problem(s) with the Arch build of $(basename "$release")" >&2
  exit 1
fi
echo "check-arch: $(basename "$main")${wallpaper:+ and $(basename "$wallpaper")} built and hold the .deb's files"
