#!/usr/bin/env bash
# Builds zelvar (installing only what building it needs) and starts the rain full screen on
# the current desktop (Wayland or X11). Extra arguments replace the default /s switch.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAR_TESTS=OFF \
  -DZELVAR_BENCH=OFF >/dev/null
cmake --build build/release --target zelvar
if [[ $# -eq 0 ]]; then set -- /s; fi
exec build/release/app/zelvar "$@"
