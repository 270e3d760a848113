#!/usr/bin/env bash
# Makes the KDE Plasma wallpaper's Debian package into dist/:
#   dist/zelvar-plasma_<version>_amd64.deb
# the wallpaper package org.zelvar.rain and its QML module, built with the
# flags Debian builds its own packages with. The program's package
# (scripts/package.sh) does not hold them and gains no Qt dependency.
# Reproducible as that one is: the commit's time stamps, the build folder
# mapped away, modes independent of the caller's umask.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*>  //p' packaging/plasma/changelog | head -n 1)" +%s)
  export SOURCE_DATE_EPOCH
fi
umask 022

mkdir -p dist
rm -f dist/zelvar-plasma_*_amd64.deb
build=build/package-plasma
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZELVAR_PLASMA=ON -DZELVAR_QML_DIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt5/qml" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DZELVAR_TESTS=OFF -DZELVAR_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
# Only what the package holds: the install step builds nothing else.
cmake --build "$build" -j "$(nproc)" --target zelvarrainplugin
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$build/cpack"
cpack --config "$build/CPackPlasmaConfig.cmake" -B "$build/cpack" >/dev/null
cp "$build/cpack/zelvar-plasma_${version}_amd64.deb" dist/
echo "dist/zelvar-plasma_${version}_amd64.deb"
