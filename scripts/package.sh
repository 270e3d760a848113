#!/usr/bin/env bash
# Makes the packages users install, into dist/:
#   dist/zelvar_<version>_amd64.deb      Debian 12 (CPack, with Debian's hardening flags)
#   dist/zelvar-<version>-setup.exe      Windows 64-bit setup (NSIS)
# Installs the packages it needs first. With --deb, only the Debian package; with --windows,
# only the Windows setup.
#
# The Windows files are signed (Authenticode, SHA-256: zelvar.scr, its uninstaller and the
# setup) when ZELVAR_SIGN_CERT and ZELVAR_SIGN_KEY name a PEM certificate and its key, with a
# time stamp from ZELVAR_SIGN_TIMESTAMP when that names a time-stamp server; see
# scripts/sign-windows.sh. Otherwise nothing is signed, and this says so. The programs are
# never packed (UPX and the like): packed screen savers trip antivirus heuristics.
#
# The Debian package is reproducible: built from the same commit, in any folder and at any
# time, it has the same bytes. Its time stamps are the commit's (SOURCE_DATE_EPOCH, unless
# set), the build folder's path is mapped away in the program (Debian's reproducible
# flags), and the staged files' modes do not depend on the caller's umask.
set -euo pipefail
cd "$(dirname "$0")/.."
make_deb=true make_windows=true
case "${1:-}" in
  --deb) make_windows=false ;;
  --windows) make_deb=false ;;
  "") ;;
  *) echo "usage: scripts/package.sh [--deb | --windows]" >&2; exit 2 ;;
esac
sign=false
if [[ -n "${ZELVAR_SIGN_CERT:-}" || -n "${ZELVAR_SIGN_KEY:-}" ]]; then
  if [[ -z "${ZELVAR_SIGN_CERT:-}" || -z "${ZELVAR_SIGN_KEY:-}" ]]; then
    echo "package: ZELVAR_SIGN_CERT and ZELVAR_SIGN_KEY go together; only one is set" >&2
    exit 2
  fi
  sign=true
fi
deps=(--build)
$make_windows && deps+=(--windows)
scripts/install-deps.sh "${deps[@]}"
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  # The commit's time; outside a git checkout, the date of the changelog's entry.
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*>  //p' packaging/debian/changelog | head -n 1)" +%s)
  export SOURCE_DATE_EPOCH
fi
umask 022

jobs=$(nproc)
mkdir -p dist
version=$(sed -n 's/^project(zelvar VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
# Only this version's packages in dist/, so that scripts looking there find these.
$make_deb && rm -f dist/zelvar_*_amd64.deb
$make_windows && rm -f dist/zelvar-*-setup.exe

if $make_deb; then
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
  rm -rf "$build/cpack"
  cpack --config "$build/CPackConfig.cmake" -B "$build/cpack" >/dev/null
  cp "$build/cpack/zelvar_${version}_amd64.deb" dist/
  echo "dist/zelvar_${version}_amd64.deb"
fi

if $make_windows; then
  # Windows: the cross build's setup target, or its signed twin.
  cmake --preset windows >/dev/null
  if $sign; then
    # Signed anew each time: the certificate may have changed since the last build.
    rm -rf build/windows/signed
    cmake --build --preset windows -j "$jobs" --target setup-signed
    cp "build/windows/signed/zelvar-${version}-setup.exe" dist/
    echo "dist/zelvar-${version}-setup.exe (signed: zelvar.scr, uninstall.exe and the setup)"
  else
    cmake --build --preset windows -j "$jobs" --target setup
    cp "build/windows/zelvar-${version}-setup.exe" dist/
    echo "dist/zelvar-${version}-setup.exe (not signed: ZELVAR_SIGN_CERT and ZELVAR_SIGN_KEY are not set)"
  fi
fi
