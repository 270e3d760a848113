#!/usr/bin/env bash
# Processor time of the preview painter: runs `zelvar /p <window>` into a
# visible 150x112 window on a private Xvfb for a fixed time, hides the window,
# and prints the processor time the program used (percent of one core) and
# how long it took to end after the window was hidden.
#
#   bench/preview_figures.sh [program] [seconds]
#
# program defaults to build/debug/app/zelvar, seconds to 10. Needs Xvfb and
# python3 (standard library only; the host window is made through libX11).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/debug/app/zelvar}")
seconds=${2:-10}
[[ -x "$program" ]] || { echo "no program at $program" >&2; exit 1; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"

python3 - "$program" "$seconds" <<'PYTHON'
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

program, seconds = sys.argv[1], float(sys.argv[2])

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

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 100, 100, 150, 112,
                                 0, 0, 0xFFFFFF)
x11.XMapWindow(display, window)
x11.XSync(display, 0)

child = subprocess.Popen([program, "/p", str(window)])
started = time.monotonic()
time.sleep(seconds)
x11.XUnmapWindow(display, window)
x11.XSync(display, 0)
hidden = time.monotonic()
_, status, usage = os.wait4(child.pid, 0)
ended = time.monotonic()
child.returncode = os.waitstatus_to_exitcode(status)

x11.XDestroyWindow(display, window)
x11.XCloseDisplay(display)

cpu = usage.ru_utime + usage.ru_stime
print(f"window 150x112 shown for {hidden - started:.1f} s")
print(f"processor time: {cpu:.3f} s = {100.0 * cpu / (ended - started):.2f} % of one core")
print(f"ended {1000.0 * (ended - hidden):.0f} ms after the window was hidden, "
      f"exit status {child.returncode}")
PYTHON
