#!/usr/bin/env python3
"""Figures of the real saver on headless sway beside the same program on
Xvfb, at one screen size: processor time of the program and of the display
server (compositor or X server) while the rain runs, the program's peak
memory, and the time from start to the first rain on screen.

    bench/wayland_figures.py [--exe PATH] [--seconds N] [--size 1920x1080]

Without --exe it builds the Release program in build/release. Needs sway and
grim (and Xvfb for the X11 line). As root, sway runs as `nobody`.
"""

import argparse
import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import saver_figures  # noqa: E402  (shares the build, Xvfb and /proc readers)
from x_host import cpu_seconds, stop_process  # noqa: E402


class Sway:
    """A private headless sway with one output of the given size."""

    def __init__(self, width, height):
        self.root = tempfile.mkdtemp()
        self.run = os.path.join(self.root, "run")
        os.mkdir(self.run, 0o700)
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 mode {width}x{height}\n")
        os.chmod(config, 0o644)
        argv = ["sway", "-c", config]
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.run, nobody.pw_uid, nobody.pw_gid)
            os.chmod(self.root, 0o711)
            argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + argv
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.run,
               "HOME": self.run, "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_HEADLESS_OUTPUTS": "1"}
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        self.socket = None
        while time.monotonic() < deadline and self.socket is None:
            found = glob.glob(os.path.join(self.run, "wayland-*[0-9]"))
            if found and self.process.poll() is None:
                self.socket = found[0]
            time.sleep(0.05)
        if self.socket is None:
            self.stop()
            raise RuntimeError("sway did not start")
        time.sleep(0.5)  # let the output take its mode

    def env(self):
        return {"WAYLAND_DISPLAY": self.socket}

    def any_green(self):
        shot = subprocess.run(["grim", "-t", "ppm", "-"], env=dict(os.environ, **self.env()),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        # P6 header of three lines, then RGB triples. sway's empty background
        # is grey: the rain is up once the screen is green on black only.
        pixels = shot.split(b"\n", 3)[3] if shot.count(b"\n") >= 3 else b""
        red, green, blue = pixels[0::3], pixels[1::3], pixels[2::3]
        return (len(green) > 0 and green.count(0) != len(green)
                and red.count(0) == len(red) and blue.count(0) == len(blue))

    def stop(self):
        stop_process(self.process)
        shutil.rmtree(self.root, ignore_errors=True)


def run_saver(exe, env, any_green, server_pid, seconds):
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, **env)
        started = time.monotonic()
        saver = subprocess.Popen([exe, "/s"], env=env, stderr=subprocess.PIPE)
        try:
            first_rain = None
            while first_rain is None and time.monotonic() - started < 20:
                if any_green():
                    first_rain = time.monotonic() - started
            # The steady state: processor time over `seconds` of rain, with
            # nothing else reading the screen.
            client0, server0, t0 = cpu_seconds(saver.pid), cpu_seconds(server_pid), time.monotonic()
            time.sleep(seconds)
            if saver.poll() is not None:
                raise RuntimeError("the saver ended early: " + saver.stderr.read().decode())
            wall = time.monotonic() - t0
            client = cpu_seconds(saver.pid) - client0
            server = cpu_seconds(server_pid) - server0
            _, peak_kib = saver_figures.process_figures(saver.pid)
        finally:
            stop_process(saver)
    return {"client": 100 * client / wall, "server": 100 * server / wall,
            "peak_mib": peak_kib / 1024, "first_ms": None if first_rain is None else first_rain * 1000}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args()
    exe = args.exe or saver_figures.build_release()
    width, height = (int(v) for v in args.size.split("x"))

    rows = []
    sway = Sway(width, height)
    try:
        rows.append(("wayland/sway", run_saver(exe, dict(sway.env(), ZELVAR_BACKEND="wayland"),
                                               sway.any_green, sway.process.pid, args.seconds)))
    finally:
        sway.stop()
    server = saver_figures.Xvfb(width, height)
    try:
        reader = saver_figures.ScreenReader(server.number)
        rows.append(("x11/Xvfb", run_saver(exe, {"DISPLAY": f":{server.number}",
                                                 "ZELVAR_BACKEND": "x11"},
                                           reader.any_green, server.process.pid, args.seconds)))
        reader.close()
    finally:
        server.stop()

    print(f"{args.size}: {'backend':<13} {'program cpu %':>14} {'server cpu %':>13} "
          f"{'peak RSS MiB':>13} {'first rain ms':>14}")
    for name, r in rows:
        first = "n/a" if r["first_ms"] is None else f"{r['first_ms']:.0f}"
        print(f"{'':>{len(args.size) + 1}} {name:<13} {r['client']:>14.2f} {r['server']:>13.2f} "
              f"{r['peak_mib']:>13.1f} {first:>14}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
