#!/usr/bin/env python3
"""Figures of the real saver under Xvfb: processor time, peak memory, time to
the first rain on screen, and the median work time of a tick.

    bench/saver_figures.py [--exe PATH] [--seconds N] [--sizes 1024x768,1920x1080]

Without --exe it builds the Release program in build/release (the folder
scripts/run.sh uses). Needs only python3 and Xvfb; the screen is read with a
few X protocol requests of its own, so no X client tools are required.
"""

import argparse
import os
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from x_host import Xvfb, build_release, cpu_seconds





class ScreenReader:
    """Just enough of the X protocol to read the root window's pixels."""

    def __init__(self, number):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            raise RuntimeError("the X server refused the connection")
        setup = self._read(struct.unpack_from("<H", head, 6)[0] * 4)
        vendor_len, = struct.unpack_from("<H", setup, 16)
        formats = setup[21]
        screen = 32 + (vendor_len + 3) // 4 * 4 + 8 * formats
        self.root, = struct.unpack_from("<I", setup, screen)
        self.width, self.height = struct.unpack_from("<HH", setup, screen + 20)

    def _read(self, count):
        data = bytearray()
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            data += chunk
        return bytes(data)

    def any_green(self):
        """Whether any pixel of the screen has green in it (GetImage, ZPixmap)."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, 0, 0,
                                      self.width, self.height, 0xFFFFFFFF))
        while True:
            reply = self._read(32)
            if reply[0] == 1:
                break
            if reply[0] == 0:
                raise RuntimeError(f"X error {reply[1]}")
        pixels = self._read(struct.unpack_from("<I", reply, 4)[0] * 4)
        # 32 bits a pixel, little-endian BGRX: the green bytes are every 4th from 1.
        return pixels[1::4].count(0) != len(pixels) // 4

    def close(self):
        self.sock.close()


def process_figures(pid):
    peak_kib = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                peak_kib = int(line.split()[1])
    return cpu_seconds(pid), peak_kib


def measure(exe, width, height, seconds):
    server = Xvfb(width, height)
    saver = None
    try:
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            tick_log = os.path.join(runtime, "ticks.log")
            env = dict(os.environ, DISPLAY=f":{server.number}", XDG_RUNTIME_DIR=runtime,
                       ZELVAR_TICK_LOG=tick_log)
            reader = ScreenReader(server.number)
            started = time.monotonic()
            saver = subprocess.Popen([exe, "/s"], env=env, stderr=subprocess.PIPE)
            first_rain = None
            while first_rain is None and time.monotonic() - started < seconds:
                if reader.any_green():
                    first_rain = time.monotonic() - started
            reader.close()
            time.sleep(max(0.0, seconds - (time.monotonic() - started)))
            if saver.poll() is not None:
                raise RuntimeError("the saver ended early: " + saver.stderr.read().decode())
            cpu_seconds, peak_kib = process_figures(saver.pid)
            wall = time.monotonic() - started
            saver.send_signal(signal.SIGTERM)
            saver.wait()
            with open(tick_log) as f:
                ticks = [int(line) for line in f if line.strip()]
    finally:
        if saver is not None and saver.poll() is None:
            saver.kill()
            saver.wait()
        server.stop()
    return {
        "cpu_percent": 100.0 * cpu_seconds / wall,
        "peak_mib": peak_kib / 1024.0,
        "first_rain_ms": None if first_rain is None else first_rain * 1000.0,
        "tick_median_us": statistics.median(ticks) if ticks else None,
        "ticks": len(ticks),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", help="the program (default: build the Release one)")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--sizes", default="1024x768,1920x1080")
    args = parser.parse_args()
    exe = args.exe or build_release()

    print(f"{'screen':>10} {'cpu % of a core':>16} {'peak RSS MiB':>13} "
          f"{'first rain ms':>14} {'tick median us':>15} {'ticks':>6}")
    for size in args.sizes.split(","):
        width, height = (int(v) for v in size.split("x"))
        r = measure(exe, width, height, args.seconds)
        first = "n/a" if r["first_rain_ms"] is None else f"{r['first_rain_ms']:.0f}"
        tick = "n/a" if r["tick_median_us"] is None else f"{r['tick_median_us']:.0f}"
        print(f"{size:>10} {r['cpu_percent']:>16.2f} {r['peak_mib']:>13.1f} "
              f"{first:>14} {tick:>15} {r['ticks']:>6}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
