#!/usr/bin/env bash
# Measures the processor time KDE's lock screen greeter takes over 20 s,
# with its default wallpaper and with the rain, each in kscreenlocker_greet
# --testing on a private Xvfb (1920 x 1080) with a private home and session
# bus. The rain comes from the build tree (default build/release).
#   scripts/plasma-greeter-cpu.sh [BUILD_DIR] [SECONDS]
# Prints one line per wallpaper: its id, the greeter's share of one CPU, and
# that of its main thread alone (where the rain's ticks run; the scene
# graph's rendering runs on threads of its own).
set -euo pipefail
build=$(realpath "${1:-build/release}")
seconds=${2:-20}
greeter=
for candidate in /usr/lib/*/libexec/kscreenlocker_greet /usr/libexec/kscreenlocker_greet; do
  if [[ -x "$candidate" ]]; then greeter=$candidate; break; fi
done
[[ -n "$greeter" ]] || { echo "plasma-greeter-cpu: kscreenlocker_greet not found" >&2; exit 1; }
[[ -f "$build/qml/org/zelvar/rain/qmldir" ]] ||
  { echo "plasma-greeter-cpu: no org.zelvar.rain module in $build (ZELVAR_PLASMA)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The user and system time so far of a process or thread, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "$1"; }

measure() {
  local plugin=$1 dir=$work/$1
  mkdir -p "$dir/home/.config" "$dir/run"
  chmod 700 "$dir/run"
  printf '[Greeter]\nWallpaperPlugin=%s\n' "$plugin" >"$dir/home/.config/kscreenlockerrc"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/display" \
    >/dev/null 2>&1 &
  pids+=($!)
  while [[ ! -s "$dir/display" ]]; do sleep 0.1; done
  dbus-daemon --session --nofork --address="unix:path=$dir/run/bus" >/dev/null 2>&1 &
  pids+=($!)
  while [[ ! -S "$dir/run/bus" ]]; do sleep 0.1; done
  DISPLAY=":$(cat "$dir/display")" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" \
    XDG_RUNTIME_DIR="$dir/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus" \
    XDG_DATA_DIRS="$build/share:/usr/local/share:/usr/share" QML2_IMPORT_PATH="$build/qml" \
    QT_QPA_PLATFORM=xcb "$greeter" --testing >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  # Measured from its window's mapping, once start-up is over.
  until DISPLAY=":$(cat "$dir/display")" xwininfo -root -tree 2>/dev/null |
    grep -q '"kscreenlocker_greet": ("kscreenlocker_greet"'; do
    sleep 0.2
  done
  local before after main_before main_after
  before=$(ticks "/proc/$pid/stat")
  main_before=$(ticks "/proc/$pid/task/$pid/stat")
  sleep "$seconds"
  after=$(ticks "/proc/$pid/stat")
  main_after=$(ticks "/proc/$pid/task/$pid/stat")
  awk -v p="$plugin" -v t=$((after - before)) -v m=$((main_after - main_before)) \
    -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN {
      printf "%-18s %6.1f%% of one CPU over %d s (main thread %5.1f%%)\n",
        p, 100 * t / hz / s, s, 100 * m / hz / s }'
}

measure org.kde.image
measure org.zelvar.rain
