#!/usr/bin/env bash
# Peak memory of the preview painter by the size of the host's window: for
# each size, a fresh Xvfb (1920x1080), a mapped host window of that size at
# the screen's top-left corner, `zelvar /p <window>` painting into it for a
# few seconds, then the window hidden. Prints the painter's peak resident set
# (ru_maxrss) and the X server's (VmHWM), whose pixmaps hold the prepared
# picture.
#
#   bench/preview_memory.sh [program] [seconds] [WxH ...]
#
# program defaults to build/debug/app/zelvar, seconds to 3, sizes to
# 150x112 1920x1080 16000x16000. Needs Xvfb and python3 (standard library;
# the host window is made through libX11).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/debug/app/zelvar}")
seconds=${2:-3}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(150x112 1920x1080 16000x16000)
[[ -x "$program" ]] || { echo "no program at $program" >&2; exit 1; }

printf '%-12s %18s %18s %s\n' "host window" "painter peak RSS" "Xvfb peak RSS" "exit"
for size in "${sizes[@]}"; do
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$fifo"' EXIT
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  DISPLAY=":$number" python3 - "$program" "$seconds" "$size" "$xvfb_pid" <<'PYTHON'
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

program, seconds, size, server = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
width, height = (int(v) for v in size.split("x"))

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
for name in ("XMapWindow", "XUnmapWindow", "XDestroyWindow"):
    getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

def server_peak_kb():
    with open(f"/proc/{server}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, width, height,
                                 0, 0, 0xFFFFFF)
x11.XMapWindow(display, window)
x11.XSync(display, 0)

child = subprocess.Popen([program, "/p", str(window)], stderr=subprocess.PIPE)
time.sleep(seconds)
x11.XUnmapWindow(display, window)
x11.XSync(display, 0)
_, status, usage = os.wait4(child.pid, 0)
code = os.waitstatus_to_exitcode(status)
error = child.stderr.read().decode(errors="replace").strip().splitlines()
x11.XDestroyWindow(display, window)
x11.XCloseDisplay(display)
note = f" ({error[-1]})" if error else ""
print(f"{size:<12} {usage.ru_maxrss / 1024:15.1f} MB {server_peak_kb() / 1024:15.1f} MB {code}{note}")
PYTHON
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  trap - EXIT
done
