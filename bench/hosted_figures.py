#!/usr/bin/env python3
"""Figures of the real saver in a screen-saver host's window beside the
full-screen saver, under Xvfb: processor time of the saver and of the X server
(which does the copies), and the saver's memory.

    bench/hosted_figures.py [--exe PATH] [--seconds N]

Cases: the full-screen saver on a 1024x768 screen; the saver in a 1024x768
host window (a whole monitor under xscreensaver); the saver in a 320x240 pane
(xscreensaver's settings dialog). The host window is made by this script, as
another client, through libX11. Without --exe it builds the Release program
in build/release. Needs python3 and Xvfb.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_host import HostWindow, Xvfb, build_release, cpu_seconds, memory_kib  # noqa: E402




def measure(exe, case, seconds):
    width, height = 1024, 768
    server = Xvfb(width, height)
    saver = None
    host = None
    try:
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            env = dict(os.environ, DISPLAY=f":{server.number}", XDG_RUNTIME_DIR=runtime)
            env.pop("XSCREENSAVER_WINDOW", None)
            if case == "full screen 1024x768":
                args = [exe, "/s"]
            else:
                pane = (1024, 768) if "1024" in case else (320, 240)
                host = HostWindow(env["DISPLAY"], 0, 0, *pane)
                env["XSCREENSAVER_WINDOW"] = hex(host.id)
                args = [exe, "--root"]
            saver = subprocess.Popen(args, env=env, stderr=subprocess.PIPE)
            time.sleep(1.0)  # start-up and the first ticks are not measured
            if saver.poll() is not None:
                raise RuntimeError("the saver ended early: " + saver.stderr.read().decode())
            client0, server0, wall0 = cpu_seconds(saver.pid), cpu_seconds(server.process.pid), \
                time.monotonic()
            time.sleep(seconds)
            client1, server1, wall1 = cpu_seconds(saver.pid), cpu_seconds(server.process.pid), \
                time.monotonic()
            rss_kib, peak_kib = memory_kib(saver.pid)
            saver.send_signal(signal.SIGTERM)
            status = saver.wait(10)
            # It cleans up, then ends by the signal itself (Popen gives -n).
            if status != -signal.SIGTERM:
                raise RuntimeError(f"the saver ended with status {status} on SIGTERM")
    finally:
        if saver is not None and saver.poll() is None:
            saver.kill()
            saver.wait()
        if host is not None:
            host.close()
        server.stop()
    wall = wall1 - wall0
    return {
        "client": 100.0 * (client1 - client0) / wall,
        "server": 100.0 * (server1 - server0) / wall,
        "rss_mib": rss_kib / 1024.0,
        "peak_mib": peak_kib / 1024.0,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", help="the program (default: build the Release one)")
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    exe = args.exe or build_release()

    print(f"{'case':>24} {'saver cpu %':>12} {'X server cpu %':>15} {'together %':>11} "
          f"{'RSS MiB':>8} {'peak RSS MiB':>13}")
    for case in ("full screen 1024x768", "host window 1024x768", "host pane 320x240"):
        r = measure(exe, case, args.seconds)
        print(f"{case:>24} {r['client']:>12.2f} {r['server']:>15.2f} "
              f"{r['client'] + r['server']:>11.2f} {r['rss_mib']:>8.1f} {r['peak_mib']:>13.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
