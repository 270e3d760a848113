#!/usr/bin/env bash
# Checks the zelvar-plasma Debian package: lintian reports no error, the
# control fields, and the files it holds. With --install (root only; changes
# this machine), also installs it with apt-get, sees Plasma list it, loads the
# installed wallpaper package's main.qml, with the module found where Qt
# looks, until its rain runs, purges it and checks that no file of it is left
# behind.
#   scripts/check-deb-plasma.sh dist/zelvar-plasma_<version>_amd64.deb [--install]
set -euo pipefail
deb=$(realpath "$1")
install=false
if [[ "${2:-}" == "--install" ]]; then install=true; fi
failures=0
fail() { echo "check-deb-plasma: $*" >&2; failures=$((failures + 1)); }

lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian reports errors"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == zelvar-plasma ]] || fail "Package: $(field Package)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
names=" $(echo "$depends" | tr ',|' '\n\n' | awk '{ print $1 }' | tr '\n' ' ')"
for needed in qml-module-qtquick2 libqt5quick5 libqt5qml5 libqt5gui5 libqt5core5a libstdc++6; do
  [[ "$names" == *" $needed "* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(basename "$deb") == "zelvar-plasma_$(field Version)_amd64.deb" ]] || fail "file name $(basename "$deb")"

qml_dir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt5/qml/org/zelvar/rain
wallpaper=usr/share/plasma/wallpapers/org.zelvar.rain
expected="./$qml_dir/libzelvarrainplugin.so
./$qml_dir/qmldir
./usr/share/doc/zelvar-plasma/changelog.gz
./usr/share/doc/zelvar-plasma/copyright
./$wallpaper/contents/ui/main.qml
./$wallpaper/metadata.json"
actual=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' | sort)
[[ "$actual" == "$(echo "$expected" | sort)" ]] || fail "contents differ:
$(diff <(echo "$expected" | sort) <(echo "$actual") || true)"

installed_here=false
if $install; then
  # One install-and-purge at a time on this machine, as check-deb.sh does.
  mkdir -p /run/lock
  exec {lock}>/run/lock/zelvar-check-deb-plasma.lock
  if ! flock -w 1200 "$lock"; then
    fail "another package check has held /run/lock/zelvar-check-deb-plasma.lock for 20 minutes"
  elif dpkg-query -W -f='${Status}' zelvar-plasma 2>/dev/null | grep -q "install ok installed"; then
    # The user's own copy: leave it as it is; the checks above still ran.
    echo "check-deb-plasma: zelvar-plasma $(dpkg-query -W -f='${Version}' zelvar-plasma) is" \
      "installed here; skipping the install, run and purge of the package so as not to touch it"
  else
    installed_here=true
    files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{ print $6 }' | sed 's|^\.||')
    purge() { apt-get purge -y -q zelvar-plasma >/dev/null 2>&1 || true; }
    trap purge EXIT
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q -o DPkg::Lock::Timeout=600 "$deb" >/dev/null || fail "apt-get install"
    # Plasma's wallpaper chooser lists the installed packages of its type.
    kpackagetool5 --type Plasma/Wallpaper --list -g 2>/dev/null | grep -qx org.zelvar.rain ||
      fail "Plasma does not list the wallpaper org.zelvar.rain"
    # The shell's view of the package: its main.qml, the module found by Qt
    # alone. qmlscene ends with status 0 once the rain runs; a module not
    # found ends it with an error at once.
    probe=$(mktemp -d)
    cat >"$probe/probe.qml" <<QML
import QtQuick 2.15
Item {
    width: 320; height: 240
    Loader {
        id: wallpaper
        anchors.fill: parent
        source: "file:///$wallpaper/contents/ui/main.qml"
        onStatusChanged: if (status == Loader.Error) Qt.callLater(Qt.exit, 2)
    }
    // Later, as a quit asked for before the loop runs is lost.
    property bool raining: wallpaper.item && wallpaper.item.children.length > 0
                           ? wallpaper.item.children[0].running === true : false
    onRainingChanged: if (raining) Qt.callLater(Qt.quit)
}
QML
    QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QML2_IMPORT_PATH= \
      timeout 60 qmlscene "$probe/probe.qml" >"$probe/log" 2>&1 ||
      fail "the installed wallpaper does not run: $(cat "$probe/log")"
    rm -rf "$probe"
    apt-get purge -y -q -o DPkg::Lock::Timeout=600 zelvar-plasma >/dev/null || fail "apt-get purge"
    trap - EXIT
    for f in $files; do
      [[ -e "/$f" || -L "/$f" ]] && fail "left behind after purge: $f"
    done
    for d in "/$qml_dir" "/$wallpaper"; do [[ -e "$d" ]] && fail "left behind after purge: $d"; done
    dpkg-query -W zelvar-plasma >/dev/null 2>&1 && fail "dpkg still knows zelvar-plasma after purge"
  fi
fi

if ((failures > 0)); then
  echo "check-deb-plasma: $failures problem(s) with $deb" >&2
  exit 1
fi
suffix=
if $installed_here; then suffix=" (installed, ran and purged)"; fi
echo "check-deb-plasma: $(basename "$deb") is fine$suffix"
