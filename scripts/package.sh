#!/usr/bin/env bash
# Makes the packages users install, into dist/:
#   dist/zelvar_<version>_amd64.deb      Debian 12 (CPack, with Debian's hardening flags)
#   dist/zelvar-<version>-setup.exe      Windows 64-bit setup (NSIS)
# Installs the packages it needs first. With --deb, only the Debian package.
#
# The Debian package is reproducible: built from the same commit, in any folder and at any
# time, it has the same bytes. Its time stamps are the commit's (SOURCE_DATE_EPOCH, unless
# set), the build folder's path is mapped away in the program (Debian's reproducible
# flags), and the staged files' modes do not depend on the caller's umask.
set -euo pipefail
cd "$(dirname "$0")/.."
deb_only=false
if [[ "${1:-}" == "--deb" ]]; then deb_only=true; fi
if $deb_only; then scripts/install-deps.sh; else scripts/install-deps.sh --windows; fi
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  # The commit's time; outside a git checkout, the date of the changelog's entry.
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*>  //p' packaging/debian/changelog | head -n 1)" +%s)
  export SOURCE_DATE_EPOCH
fi
umask 022

jobs=$(nproc)
mkdir -p dist
# Only this version's packages in dist/, so that scripts looking there find these.
rm -f dist/zelvar_*_amd64.deb
$deb_only || rm -f dist/zelvar-*-setup.exe

# Debian: a Release build of the program alone, with the flags Debian builds its own
# packages with, installed under /usr into CPack's staging tree.
build=build/package
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DZELVAR_TESTS=OFF -DZELVAR_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
# Only what the package holds: the install step builds nothing else.
cmake --build "$build" -j "$jobs" --target zelvar
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$build/cpack"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack" >/dev/null
cp "$build/cpack/zelvar_${version}_amd64.deb" dist/
echo "dist/zelvar_${version}_amd64.deb"
if $deb_only; then exit 0; fi

# Windows: the cross build's setup target.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target setup
cp "build/windows/zelvar-${version}-setup.exe" dist/
echo "dist/zelvar-${version}-setup.exe"
