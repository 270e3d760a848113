#!/usr/bin/env bash
# The whole test suite from a fresh Debian 12 machine: installs what is
# missing, builds with warnings as errors (plain and with ASan+UBSan), and
# runs every test. The X11 tests start their own Xvfb servers; nothing is
# left running.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows

jobs=$(nproc)
# The Windows screen saver, cross-built first: the Wine tests run it.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

for config in debug asan; do
  extra=()
  [[ $config == asan ]] && extra=(-DZELVAR_SANITIZE=ON)
  cmake -S . -B "build/$config" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
  cmake --build "build/$config" -j "$jobs"
done
scripts/fuzz.sh

# Tests that need a particular screen start their own servers; the rest use
# this one. Started only when there is no display, and stopped on the way out.
xvfb_pid=
stop_xvfb() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; true; }
if [[ -z "${DISPLAY:-}" ]]; then
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap stop_xvfb EXIT
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  echo "Xvfb on $DISPLAY"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for config in debug asan; do
  echo "== tests: $config"
  ctest --test-dir "build/$config" --output-on-failure -j "$jobs" || status=1
done
exit $status
