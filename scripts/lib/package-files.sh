# shellcheck shell=bash
# Sourced by the package checks: each prints a package's files (no folders) one a line, sorted,
# as "/path" or "/path -> target" for a link, so that the lists of a .deb, an .rpm and an Arch
# package compare line by line.
#
# Each distribution keeps its own documentation files: Debian's changelog.gz and copyright
# under share/doc/zelvar, where Fedora and Arch put the licence under share/licenses/zelvar.
# deb_files_as lists a .deb as the other distribution would hold it. The Qt QML folder differs
# too (lib/x86_64-linux-gnu/qt5/qml on Debian, lib64/qt5/qml on Fedora, lib/qt/qml on Arch):
# every list shows it as /QML.

normalize_qml() { sed -E 's#^/usr/lib(64)?(/[^/]+-linux-gnu)?/qt5?/qml/#/QML/#'; }

deb_files() {
  dpkg-deb -c "$1" | grep -v '^d' |
    awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); sub(/^\./, ""); print }' | normalize_qml | LC_ALL=C sort
}

# deb_files_as DEB [LICENCE_FOLDER]: the .deb's list with the licence where Fedora and Arch
# keep it, under share/licenses/LICENCE_FOLDER (the package's name unless given: rpm puts a
# subpackage's licence in the folder of the package it is built with).
deb_files_as() {
  local deb=$1 name
  name=$(dpkg-deb -f "$deb" Package)
  {
    deb_files "$deb" | grep -v -x -e "/usr/share/doc/$name/changelog.gz" -e "/usr/share/doc/$name/copyright"
    echo "/usr/share/licenses/${2:-$name}/LICENSE"
  } | LC_ALL=C sort
}

# rpm's own build-id links (/usr/lib/.build-id) belong to no distribution's file list.
rpm_files() {
  rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES} %{FILELINKTOS}\n]' "$1" 2>/dev/null |
    grep -v '^d' | grep -v ' /usr/lib/\.build-id/' |
    awk '{ if ($3 != "") print $2 " -> " $3; else print $2 }' | normalize_qml | LC_ALL=C sort
}

arch_files() {
  bsdtar -tvf "$1" | grep -v '^d' | awk '{ $1=$2=$3=$4=$5=$6=$7=$8=""; sub(/^ +/, ""); print "/" $0 }' |
    grep -v -E '^/\.(PKGINFO|BUILDINFO|MTREE|INSTALL|CHANGELOG)$' | normalize_qml | LC_ALL=C sort
}

# Whether the source release $1 (dist/NAME.tar.gz) builds the KDE wallpaper on this machine:
# the release has it, and Qt 5 Quick's development files are installed.
release_builds_plasma() {
  local name
  name=$(basename "$1" .tar.gz)
  tar -xzOf "$1" "$name/CMakeLists.txt" | grep -q ZELVAR_PLASMA && pkg-config --exists Qt5Quick
}
