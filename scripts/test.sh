#!/usr/bin/env bash
# The whole test suite from a fresh Debian 12 machine: installs what is missing, builds with
# warnings as errors (GCC Release, GCC Debug with ASan+UBSan, Clang, and the Windows cross
# build with its setup), runs every test, including the real program under Xvfb and the
# Windows build and setup under Wine, then makes the packages (the .deb, the Windows setup, the
# source release, the RPM and Arch packages, a signed setup) and checks them. The X11 tests
# start their own Xvfb servers; nothing is left running.
#
# As root, the Debian package is also installed with apt-get, run and purged again
# (ZELVAR_NO_DEB_INSTALL=1 skips that; so does a zelvar installed here already, which is
# left as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
# How long each stage took, printed as it ends: "== took 95 s: build release".
stage_start=$SECONDS
stage_name="install what is missing"
stage() {
  echo "== took $((SECONDS - stage_start)) s: $stage_name"
  stage_start=$SECONDS
  stage_name=$1
}
finish() {
  stage ""
  echo "== $SECONDS s in all"
}
trap finish EXIT
scripts/install-deps.sh --windows

jobs=$(nproc)
stage "build windows"

# The Windows screen saver and its setup, cross-built first: the Wine tests run both.
cmake --preset windows -DZELVAR_WERROR=ON >/dev/null
cmake --build --preset windows -j "$jobs" --target all setup

# Linux builds: name, compiler, build type, extra options. Each runs the tests; the Clang
# build also catches that compiler's warnings in all the code, tests included.
# Every option is given, so that a folder configured otherwise before (scripts/run.sh also
# uses build/release) is brought back to what the suite needs.
builds=(
  "release g++ Release -DZELVAR_SANITIZE=OFF -DZELVAR_BENCH=ON"
  "asan g++ Debug -DZELVAR_SANITIZE=ON -DZELVAR_BENCH=OFF"
  "clang clang++ Release -DZELVAR_SANITIZE=OFF -DZELVAR_BENCH=OFF"
)
for build in "${builds[@]}"; do
  read -r name compiler type options <<<"$build"
  stage "build $name"
  # shellcheck disable=SC2086 # the options are separate words
  CXX=$compiler cmake -S . -B "build/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE="$type" -DZELVAR_WERROR=ON -DZELVAR_TESTS=ON $options >/dev/null
  cmake --build "build/$name" -j "$jobs"
done
stage "fuzz"
scripts/fuzz.sh

# Tests that need a particular screen start their own servers; the rest use
# this one. Started only when there is no display, and stopped on the way out.
xvfb_pid=
# Never fails: an Xvfb that ends badly must not change the suite's status from the trap.
stop_xvfb() { [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; } || true; }
if [[ -z "${DISPLAY:-}" ]]; then
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'finish; stop_xvfb' EXIT
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  echo "Xvfb on $DISPLAY"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
stage "tests: release"
echo "== tests: release"
ctest --test-dir build/release --output-on-failure -j "$jobs" || status=1
# The Wine tests run the Windows build, the same in both configurations: once is enough.
# The sessions nested in a compositor of a desktop (mutter, KWin, cage, phoc, weston in an X
# server) run the same backend code as the headless sway and weston sessions, which ASan
# does run; they are the slowest to start, so they run in the Release build only.
nested='^([A-Za-z0-9]+/)?(Mutter|KWin|Kwin|Cage|Kiosk|Phoc|Gnome|WestonNested|AltF4)'
stage "tests: asan"
echo "== tests: asan"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --label-exclude wine \
  --exclude-regex "$nested" || status=1
# Clang: everything but the Wine and sway sessions and the long monitor runs under Xvfb, which
# exercise no code of their own that the Release and ASan runs leave out.
stage "tests: clang"
echo "== tests: clang"
ctest --test-dir build/clang --output-on-failure -j "$jobs" --label-exclude 'wine|wayland|x11_slow' ||
  status=1

stage "packages"
echo "== packages"
# The KDE Plasma wallpaper's own package, where Qt 5 Quick is there to build it (as root,
# also installed, run and purged again).
if dpkg-query -W -f='${Status}' qtdeclarative5-dev 2>/dev/null | grep -q "install ok installed"; then
  plasma_install=()
  if [[ $(id -u) -eq 0 && "${ZELVAR_NO_DEB_INSTALL:-0}" != 1 ]]; then plasma_install=(--install); fi
  plasma_deb=$(scripts/package-plasma.sh | tail -n 1) || status=1
  if [[ -f "$plasma_deb" ]]; then
    scripts/check-deb-plasma.sh "$plasma_deb" "${plasma_install[@]}" || status=1
  else
    status=1
  fi
fi
scripts/package.sh || status=1
deb=$(ls dist/zelvar_*_amd64.deb 2>/dev/null | head -n 1)
install=()
if [[ $(id -u) -eq 0 && "${ZELVAR_NO_DEB_INSTALL:-0}" != 1 ]]; then
  install=(--install build/release/tests/install/install_tests)
fi
stage "check the packages"
if [[ -n "$deb" ]]; then scripts/check-deb.sh "$deb" "${install[@]}" || status=1; else status=1; fi
# The same package once more from the commit in another folder: byte for byte the same.
if [[ -n "$deb" ]]; then scripts/check-reproducible.sh "$deb" || status=1; fi
# The source release (reproducible), and the RPM and Arch packages built from it: the .deb's
# files in the same places. None of it needs the network.
release=$(scripts/release.sh | awk '{ print $2 }') || status=1
if [[ -n "$release" ]]; then
  scripts/check-release.sh "$release" || status=1
  if [[ -n "$deb" ]]; then
    # The KDE wallpaper's .deb, where this machine made one, is compared with its twins.
    plasma_deb=$(find dist -maxdepth 1 -name 'zelvar-plasma_*_amd64.deb' | head -n 1)
    scripts/check-rpm.sh "$release" "$deb" ${plasma_deb:+"$plasma_deb"} || status=1
    scripts/check-arch.sh "$release" "$deb" ${plasma_deb:+"$plasma_deb"} || status=1
  fi
fi
# The Windows files signed with a throwaway certificate, and the signed setup under Wine.
scripts/check-signing.sh build/release/tests/wine/wine_tests || status=1
exit $status
