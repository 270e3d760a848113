#!/usr/bin/env bash
# Installs the packages the build, the program and its tests need, only those that are
# missing. Needs root or sudo when something is missing.
#   scripts/install-deps.sh            Debian 12: the Linux build, the program and all its tests
#   scripts/install-deps.sh --build    only what building and running the program needs
#                                      (scripts/run.sh; on Debian also scripts/package.sh --deb)
#   scripts/install-deps.sh --windows  also the MinGW-w64 cross compiler, NSIS, osslsigncode
#                                      and Wine (with --build: all but Wine, which runs tests)
# Where apt-get is absent, the build's packages come from dnf (Fedora), zypper (openSUSE) or
# pacman (Arch); the test suite itself needs Debian 12, so there --build is all there is.
set -euo pipefail
build_only=false windows=false
for arg in "$@"; do
  case "$arg" in
    --build) build_only=true ;;
    --windows) windows=true ;;
    *) echo "usage: scripts/install-deps.sh [--build] [--windows]" >&2; exit 2 ;;
  esac
done
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# Other distributions: the names in their own package lists; only the missing ones are
# installed, so that scripts/run.sh asks for nothing once they are there.
if ! command -v apt-get >/dev/null; then
  if command -v dnf >/dev/null; then
    manager=(dnf install -y) query=(rpm -q)
    packages=(cmake ninja-build gcc-c++ pkgconf-pkg-config
      libX11-devel libXext-devel libXft-devel libXrandr-devel libXinerama-devel
      fontconfig-devel freetype-devel wayland-devel wayland-protocols-devel libxkbcommon-devel
      libXScrnSaver-devel systemd-devel liberation-sans-fonts xdg-utils)
  elif command -v zypper >/dev/null; then
    manager=(zypper --non-interactive install --no-recommends) query=(rpm -q)
    packages=(cmake ninja gcc-c++ pkgconf-pkg-config
      libX11-devel libXext-devel libXft-devel libXrandr-devel libXinerama-devel
      fontconfig-devel freetype2-devel wayland-devel wayland-protocols-devel libxkbcommon-devel
      libXss-devel systemd-devel liberation-fonts xdg-utils)
  elif command -v pacman >/dev/null; then
    manager=(pacman -S --needed --noconfirm) query=(pacman -Q)
    packages=(cmake ninja gcc pkgconf
      libx11 libxext libxft libxrandr libxinerama fontconfig freetype2 wayland wayland-protocols
      libxkbcommon libxss systemd ttf-liberation xdg-utils)
  else
    echo "install-deps: no apt-get, dnf, zypper or pacman here; see README.md for the packages" >&2
    exit 1
  fi
  $build_only || echo "install-deps: only what building Zelvar needs; the test suite needs Debian 12"
  missing=()
  for p in "${packages[@]}"; do
    "${query[@]}" "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && exit 0
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" "${manager[@]}" "${missing[@]}"
  exit 0
fi

# Debian 12. What building and running the program needs, and making its .deb.
build=(
  cmake ninja-build g++ pkg-config
  libx11-dev libxext-dev libxft-dev libxrandr-dev libxinerama-dev libfontconfig-dev libfreetype-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libxss-dev libsystemd-dev
  fonts-liberation2 xdg-utils
  dpkg-dev file
)
# The tests, the other packages' checks, and the hosts the tests run the program in.
tests=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libxtst-dev
  # The KDE Plasma wallpaper (built where Qt 5 Quick is found) and its checks.
  qtbase5-dev qtdeclarative5-dev qmlscene
  xvfb xauth x11-utils x11-xserver-utils xscreensaver xsecurelock util-linux
  sway grim wtype jq weston
  mutter kwin-wayland breeze cage phoc dbus-daemon
  python3 python3-gi libglib2.0-bin swaylock swayidle libpam-wrapper
  gnome-shell gnome-session gjs gir1.2-glib-2.0
  qml-module-qtquick2 libkscreenlocker5 plasma-workspace kpackagetool5 qtwayland5 layer-shell-qt
  clang libfuzzer-14-dev libclang-rt-14-dev
  libpng-dev
  desktop-file-utils libxml2-utils man-db
  lintian diffoscope-minimal
  rpm rpmlint makepkg libarchive-tools faketime
)
windows_build=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 nsis osslsigncode)
windows_tests=(wine wine64 openssl)

if $build_only; then
  packages=("${build[@]}")
  $windows && packages+=("${windows_build[@]}")
else
  packages=("${build[@]}" "${tests[@]}")
  $windows && packages+=("${windows_build[@]}" "${windows_tests[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
