#!/usr/bin/env bash
# Makes the packages users install, into dist/:
#   dist/zelvar_<version>_amd64.deb      Debian 12 (CPack, with Debian's hardening flags)
#   dist/zelvar-<version>-setup.exe      Windows 64-bit setup (NSIS)
# Installs the packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows

jobs=$(nproc)
mkdir -p dist
# Only this version's packages in dist/, so that scripts looking there find these.
rm -f dist/zelvar_*_amd64.deb dist/zelvar-*-setup.exe

# Debian: a Release build of the program alone, with the flags Debian builds its own
# packages with, installed under /usr into CPack's staging tree.
build=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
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

# Windows: the cross build's setup target.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target setup
cp "build/windows/zelvar-${version}-setup.exe" dist/
echo "dist/zelvar-${version}-setup.exe"
