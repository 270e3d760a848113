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

python3 - "$program" "$seconds" "${sizes[@]}" <<'PYTHON'
import os
import subprocess
import sys
import time

sys.path.insert(0, "bench")  # run from the repository's top
from x_host import HostWindow, Xvfb  # noqa: E402

program, seconds, sizes = sys.argv[1], float(sys.argv[2]), sys.argv[3:]


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


print(f"{'host window':<12} {'painter peak RSS':>18} {'Xvfb peak RSS':>18} exit")
for size in sizes:
    width, height = (int(v) for v in size.split("x"))
    server = Xvfb(1920, 1080)
    try:
        os.environ["DISPLAY"] = f":{server.number}"
        window = HostWindow(os.environ["DISPLAY"], 0, 0, width, height)
        child = subprocess.Popen([program, "/p", str(window.id)], stderr=subprocess.PIPE)
        time.sleep(seconds)
        window.hide()
        _, status, usage = os.wait4(child.pid, 0)
        code = os.waitstatus_to_exitcode(status)
        error = child.stderr.read().decode(errors="replace").strip().splitlines()
        window.close()
        server_kb = peak_kb(server.process.pid)
    finally:
        server.stop()
    note = f" ({error[-1]})" if error else ""
    print(f"{size:<12} {usage.ru_maxrss / 1024:15.1f} MB {server_kb / 1024:15.1f} MB {code}{note}",
          flush=True)
PYTHON
