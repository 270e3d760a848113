#!/usr/bin/env bash
# Takes the README's pictures on a private Xvfb and writes them to docs/:
#   docs/rain.png    the rain, full screen, 1024x768
#   docs/about.png   the About window
# Installs what it needs and builds first. Every process it starts is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/screenshots
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAR_TESTS=OFF \
  -DZELVAR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zelvar zelvar_screenshot

pids=()
work=$(mktemp -d)
# Last started, first stopped: the programs before their X server. A process
# ended by the signal makes `wait` fail (143 for SIGTERM), which is what is
# asked of it here: it must neither end the cleanup early nor become the
# script's status.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 number <"$work/displayfd"
export DISPLAY=":$number"
# The program's lock file and its own settings stay in the temporary folder.
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# The X11 backend on the private server, whatever session this runs in.
unset XSCREENSAVER_WINDOW WAYLAND_DISPLAY ZELVAR_BACKEND

"$build/app/zelvar" /s &
pids+=($!)
"$build/docs/zelvar_screenshot" docs/rain.png rain
kill "${pids[-1]}" && { wait "${pids[-1]}" 2>/dev/null || true; }
unset 'pids[-1]'

"$build/app/zelvar" /c &
pids+=($!)
"$build/docs/zelvar_screenshot" docs/about.png window "Zelvar Screensaver"
echo "docs/rain.png and docs/about.png written"
