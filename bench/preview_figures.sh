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

python3 - "$program" "$seconds" <<'PYTHON'
import os
import subprocess
import sys
import time

sys.path.insert(0, "bench")  # run from the repository's top
from x_host import HostWindow, Xvfb  # noqa: E402

program, seconds = sys.argv[1], float(sys.argv[2])

server = Xvfb(1024, 768)
try:
    os.environ["DISPLAY"] = f":{server.number}"
    window = HostWindow(os.environ["DISPLAY"], 100, 100, 150, 112)
    child = subprocess.Popen([program, "/p", str(window.id)])
    started = time.monotonic()
    time.sleep(seconds)
    window.hide()
    hidden = time.monotonic()
    _, status, usage = os.wait4(child.pid, 0)
    ended = time.monotonic()
    child.returncode = os.waitstatus_to_exitcode(status)
    window.close()
finally:
    server.stop()

cpu = usage.ru_utime + usage.ru_stime
print(f"window 150x112 shown for {hidden - started:.1f} s")
print(f"processor time: {cpu:.3f} s = {100.0 * cpu / (ended - started):.2f} % of one core")
print(f"ended {1000.0 * (ended - hidden):.0f} ms after the window was hidden, "
      f"exit status {child.returncode}")
PYTHON
