#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and its tests need,
# only those that are missing. Needs root or sudo when something is missing.
#   scripts/install-deps.sh            the Linux build, the program and its tests
#   scripts/install-deps.sh --windows  also the MinGW-w64 cross compiler and Wine
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev libxext-dev libxtst-dev libxft-dev libxrandr-dev libxinerama-dev libfontconfig-dev libfreetype-dev
  fonts-liberation2 xdg-utils
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libxss-dev libsystemd-dev
  qtbase5-dev qtdeclarative5-dev
  xvfb xauth x11-utils x11-xserver-utils xscreensaver xsecurelock util-linux
  sway grim wtype jq weston
  mutter kwin-wayland breeze cage phoc dbus-daemon
  python3 python3-gi libglib2.0-bin swaylock swayidle libpam-wrapper
  gnome-shell gnome-session gjs gir1.2-glib-2.0
  qml-module-qtquick2 libkscreenlocker5 plasma-workspace kpackagetool5 qtwayland5 layer-shell-qt
  clang libfuzzer-14-dev libclang-rt-14-dev
  libpng-dev file
  desktop-file-utils libxml2-utils man-db
  dpkg-dev lintian diffoscope-minimal
)
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine wine64 nsis)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
