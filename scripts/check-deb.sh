#!/usr/bin/env bash
# Checks the Debian package: lintian reports no error, the control fields, and the files it
# holds. With --install TESTS (root only; changes this machine), also installs it with
# apt-get, runs the installed /usr/bin/zelvar under Xvfb through the install test program
# TESTS, purges it and checks that no file of it is left behind; where zelvar is installed
# already (the user's own copy), that step is skipped with a line saying so.
#   scripts/check-deb.sh dist/zelvar_<version>_amd64.deb [--install build/.../install_tests]
set -euo pipefail
deb=$(realpath "$1")
install_tests=
if [[ "${2:-}" == "--install" ]]; then install_tests=$(realpath "$3"); fi
failures=0
fail() { echo "check-deb: $*" >&2; failures=$((failures + 1)); }

# lintian: errors fail the check; warnings are shown.
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian reports errors"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == zelvar ]] || fail "Package: $(field Package)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == x11 ]] || fail "Section: $(field Section)"
[[ $(field Recommends) == "xdg-utils, libxss1, libsystemd0" ]] || fail "Recommends: $(field Recommends)"
[[ $(field Suggests) == "xscreensaver | xsecurelock" ]] || fail "Suggests: $(field Suggests)"
# Depends: the font, and what dpkg-shlibdeps found the program links.
depends=$(field Depends)
names=" $(echo "$depends" | tr ',' '\n' | awk '{ print $1 }' | tr '\n' ' ')"
for needed in fonts-liberation2 libc6 libstdc++6 libx11-6 libxft2 libxrandr2 libxinerama1; do
  [[ "$names" == *" $needed "* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(basename "$deb") == "zelvar_$(field Version)_amd64.deb" ]] || fail "file name $(basename "$deb")"

expected="./usr/bin/zelvar
./usr/libexec/xscreensaver/zelvar -> ../../bin/zelvar
./usr/share/applications/screensavers/zelvar.desktop
./usr/share/applications/zelvar-idle.desktop
./usr/share/doc/zelvar/README.md
./usr/share/doc/zelvar/changelog.gz
./usr/share/doc/zelvar/copyright
./usr/share/icons/hicolor/128x128/apps/zelvar.png
./usr/share/icons/hicolor/16x16/apps/zelvar.png
./usr/share/icons/hicolor/24x24/apps/zelvar.png
./usr/share/icons/hicolor/256x256/apps/zelvar.png
./usr/share/icons/hicolor/32x32/apps/zelvar.png
./usr/share/icons/hicolor/48x48/apps/zelvar.png
./usr/share/icons/hicolor/64x64/apps/zelvar.png
./usr/share/man/man1/zelvar.1.gz
./usr/share/xscreensaver/config/zelvar.xml"
actual=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' | sort)
[[ "$actual" == "$expected" ]] || fail "contents differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"

installed_here=
if [[ -n "$install_tests" ]]; then
  # One install-and-purge at a time on this machine: a second check (another clone's suite)
  # waits here rather than installing over, or purging under, the first one's copy.
  mkdir -p /run/lock
  exec {lock}>/run/lock/zelvar-check-deb.lock
  if ! flock -w 1200 "$lock"; then
    fail "another package check has held /run/lock/zelvar-check-deb.lock for 20 minutes"
  elif dpkg-query -W -f='${Status}' zelvar 2>/dev/null | grep -q "install ok installed"; then
    # The user's own copy: leave it as it is; the checks above still ran.
    echo "check-deb: zelvar $(dpkg-query -W -f='${Version}' zelvar) is installed here;" \
      "skipping the install, run and purge of the package so as not to touch it"
  else
    installed_here=1
    files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{ print $6 }' | sed 's|^\.||')
    purge() { apt-get purge -y -q zelvar >/dev/null 2>&1 || true; }
    trap purge EXIT
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q -o DPkg::Lock::Timeout=600 "$deb" >/dev/null || fail "apt-get install"
    [[ $(command -v zelvar) == /usr/bin/zelvar ]] || fail "zelvar is not on PATH"
    ZELVAR_INSTALLED_PROGRAM=/usr/bin/zelvar "$install_tests" \
      --gtest_filter='InstalledPackage.*' --gtest_brief=1 || fail "the installed program"
    apt-get purge -y -q -o DPkg::Lock::Timeout=600 zelvar >/dev/null || fail "apt-get purge"
    trap - EXIT
    for f in $files; do
      [[ -e "$f" || -L "$f" ]] && fail "left behind after purge: $f"
    done
    dpkg-query -W zelvar >/dev/null 2>&1 && fail "dpkg still knows zelvar after purge"
  fi
  exec {lock}>&-
fi

if ((failures > 0)); then
  echo "check-deb: $failures problem(s) with $deb" >&2
  exit 1
fi
echo "check-deb: $(basename "$deb") is fine${installed_here:+ (installed, ran and purged)}"
