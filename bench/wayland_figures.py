#!/usr/bin/env python3
"""Figures of the real saver on headless sway: processor time of the program
and of the compositor while the rain runs, the program's memory, and the
time from start to the first rain on screen.

    bench/wayland_figures.py [--exe PATH] [--seconds N] [--size 1920x1080]
                             [--scale S] [--x11]
        one output of that size and scale; with --x11 also the same program
        on Xvfb at that size, for comparison
    bench/wayland_figures.py --monitors [--exe PATH] [--seconds N]
        one output at 3840x2160 with scale 1 and with scale 2, and at
        1920x1080: the cost of the per-monitor scenes and of physical-pixel
        buffers, and the memory of the enlarged sheets
    bench/wayland_figures.py --stall [--exe PATH] [--before-exe PATH]
                             [--seconds N] [--stop-seconds 10]
        at 1920x1080: the rain before, during and after the compositor is
        stopped (SIGSTOP) for a while, for this program and, given
        --before-exe, for an earlier build; and the memory a stall can cost
    bench/wayland_figures.py --toplevel [--exe PATH] [--seconds N] [--size WxH]
        the saver on the layer shell (sway) next to the saver as full-screen
        toplevels (headless weston and mutter), program and compositor

Without --exe it builds the Release program in build/release. Needs sway and
grim (and Xvfb for --x11; weston, mutter and dbus-daemon for
--toplevel). As root, sway runs as `nobody`.
"""

import argparse
import glob
import os
import pwd
import signal
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import saver_figures  # noqa: E402  (the X11 comparison reads the screen through it)
from x_host import build_release, cpu_seconds, memory_kib, stop_process  # noqa: E402


class Compositor:
    """A private compositor as the bench's user (`nobody` when root) in its
    own runtime folder, with a session bus of its own when asked; waits for
    its Wayland socket."""

    def __init__(self, argv, env, session_bus=False):
        self.root = tempfile.mkdtemp()
        self.run = os.path.join(self.root, "run")
        os.mkdir(self.run, 0o700)
        prefix = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.run, nobody.pw_uid, nobody.pw_gid)
            os.chmod(self.root, 0o711)
            prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        env = dict(env, PATH=os.environ.get("PATH", "/usr/bin:/bin"), XDG_RUNTIME_DIR=self.run,
                   HOME=self.run)
        self.bus = None
        if session_bus:
            bus = os.path.join(self.run, "bus")
            self.bus = subprocess.Popen(prefix + ["dbus-daemon", "--session", "--nofork",
                                                  "--nopidfile", f"--address=unix:path={bus}"],
                                        env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
            env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"
        self.process = subprocess.Popen(prefix + argv, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        self.socket = None
        while time.monotonic() < deadline and self.socket is None:
            found = glob.glob(os.path.join(self.run, "wayland-*[0-9]"))
            if found and self.process.poll() is None:
                self.socket = found[0]
            time.sleep(0.05)
        if self.socket is None:
            self.stop()
            raise RuntimeError(f"{argv[0]} did not start")
        time.sleep(0.5)  # let the output take its mode

    def env(self):
        return {"WAYLAND_DISPLAY": self.socket}

    def any_green(self):
        # No screenshots here: the first rain is not timed.
        time.sleep(1)
        return True

    def stop(self):
        stop_process(self.process)
        if self.bus is not None:
            stop_process(self.bus)
        shutil.rmtree(self.root, ignore_errors=True)


class Sway(Compositor):
    """A private headless sway with one output of the given size and scale:
    the saver on the layer shell."""

    def __init__(self, width, height, scale=1):
        config_dir = tempfile.mkdtemp()
        config = os.path.join(config_dir, "sway.conf")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 mode {width}x{height} scale {scale}\n")
        os.chmod(config_dir, 0o755)
        os.chmod(config, 0o644)
        try:
            super().__init__(["sway", "-c", config],
                             {"WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                              "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_HEADLESS_OUTPUTS": "1"})
        finally:
            shutil.rmtree(config_dir, ignore_errors=True)

    def any_green(self):
        shot = subprocess.run(["grim", "-t", "ppm", "-"], env=dict(os.environ, **self.env()),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        # P6 header of three lines, then RGB triples. sway's empty background
        # is grey: the rain is up once the screen is green on black only.
        pixels = shot.split(b"\n", 3)[3] if shot.count(b"\n") >= 3 else b""
        red, green, blue = pixels[0::3], pixels[1::3], pixels[2::3]
        return (len(green) > 0 and green.count(0) != len(green)
                and red.count(0) == len(red) and blue.count(0) == len(blue))


def weston(width, height):
    """Headless weston drawing with pixman: the saver as full-screen toplevels."""
    return Compositor(["weston", "--backend=headless-backend.so", "--use-pixman",
                       f"--width={width}", f"--height={height}", "--idle-time=0"], {})


def mutter(width, height):
    """Headless GNOME mutter with one virtual monitor: full-screen toplevels."""
    return Compositor(["mutter", "--headless", "--wayland", "--no-x11",
                       "--virtual-monitor", f"{width}x{height}"], {}, session_bus=True)


def toplevel(exe, seconds, width, height):
    rows = []
    for name, start in (("layer shell (sway)", lambda: Sway(width, height)),
                        ("toplevel (weston)", lambda: weston(width, height)),
                        ("toplevel (mutter)", lambda: mutter(width, height))):
        compositor = start()
        try:
            figures = run_saver(exe, dict(compositor.env(), ZELVAR_BACKEND="wayland"),
                                compositor.any_green, compositor.process.pid, seconds)
            if not isinstance(compositor, Sway):
                figures["first_ms"] = None
            rows.append((name, figures))
        finally:
            compositor.stop()
    print_rows(f"{width}x{height}", rows)
    print("  first rain is timed on sway only (the others are given a second)")


def start_saver(exe, env, any_green, runtime):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, **env)
    started = time.monotonic()
    saver = subprocess.Popen([exe, "/s"], env=env, stderr=subprocess.PIPE)
    first_rain = None
    while first_rain is None and time.monotonic() - started < 20:
        if any_green():
            first_rain = time.monotonic() - started
    return saver, first_rain


def sample(saver, server_pid, seconds):
    """Processor time of the program and the server over `seconds`, in % of
    one core, and their memory at the end."""
    client0, server0, t0 = cpu_seconds(saver.pid), cpu_seconds(server_pid), time.monotonic()
    time.sleep(seconds)
    if saver.poll() is not None:
        raise RuntimeError("the saver ended early: " + saver.stderr.read().decode())
    wall = time.monotonic() - t0
    client = cpu_seconds(saver.pid) - client0
    server = cpu_seconds(server_pid) - server0
    rss, peak = memory_kib(saver.pid)
    server_rss, _ = memory_kib(server_pid)
    return {"client": 100 * client / wall, "server": 100 * server / wall,
            "rss_mib": rss / 1024, "peak_mib": peak / 1024, "server_rss_mib": server_rss / 1024}


def run_saver(exe, env, any_green, server_pid, seconds):
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        saver, first_rain = start_saver(exe, env, any_green, runtime)
        try:
            # The steady state, with nothing else reading the screen.
            figures = sample(saver, server_pid, seconds)
        finally:
            stop_process(saver)
    figures["first_ms"] = None if first_rain is None else first_rain * 1000
    return figures


def print_rows(title, rows):
    print(f"{title:<24} {'program cpu %':>13} {'server cpu %':>12} {'RSS MiB':>8} "
          f"{'peak MiB':>9} {'server RSS MiB':>14} {'first rain ms':>13}")
    for name, r in rows:
        first = r.get("first_ms")
        first = "" if first is None else f"{first:.0f}"
        print(f"  {name:<22} {r['client']:>13.2f} {r['server']:>12.2f} {r['rss_mib']:>8.1f} "
              f"{r['peak_mib']:>9.1f} {r['server_rss_mib']:>14.1f} {first:>13}")


def sheet_bytes(scale):
    """The memory of the glyph sheets and eraser tile enlarged for one
    monitor at `scale` (none at 1: the sheets serve as they are)."""
    if scale <= 1:
        return 0
    sheets = 2 * 20 * 822  # two 20 x 822 sheets
    tile = 20 * 100
    return (sheets + tile) * scale * scale * 4


def monitors(exe, seconds):
    rows = []
    for width, height, scale in ((3840, 2160, 1), (3840, 2160, 2), (1920, 1080, 1)):
        sway = Sway(width, height, scale)
        try:
            rows.append((f"{width}x{height} scale {scale}",
                         run_saver(exe, dict(sway.env(), ZELVAR_BACKEND="wayland"),
                                   sway.any_green, sway.process.pid, seconds)))
        finally:
            sway.stop()
    print_rows("wayland/sway", rows)
    print("  enlarged sheets and eraser tile per monitor: "
          + ", ".join(f"scale {s}: {sheet_bytes(s) / 1024:.0f} KiB" for s in (1, 2, 3)))
    print("  shared-memory buffers per output (up to 3, physical size): "
          + ", ".join(f"{w}x{h}: {3 * w * h * 4 / 2**20:.1f} MiB"
                      for w, h in ((3840, 2160), (1920, 1080))))


def stall(exes, seconds, stop_seconds):
    rows = []
    for label, exe in exes:
        sway = Sway(1920, 1080)
        try:
            with tempfile.TemporaryDirectory() as runtime:
                os.chmod(runtime, 0o700)
                saver, _ = start_saver(exe, dict(sway.env(), ZELVAR_BACKEND="wayland"),
                                       sway.any_green, runtime)
                try:
                    rows.append((f"{label} before", sample(saver, sway.process.pid, seconds)))
                    os.kill(sway.process.pid, signal.SIGSTOP)
                    try:
                        rows.append((f"{label} stopped {stop_seconds:g} s",
                                     sample(saver, sway.process.pid, stop_seconds)))
                    finally:
                        os.kill(sway.process.pid, signal.SIGCONT)
                    rows.append((f"{label} after", sample(saver, sway.process.pid, seconds)))
                finally:
                    stop_process(saver)
        finally:
            sway.stop()
    print_rows("1920x1080 wayland/sway", rows)
    frame = 1920 * 1080 * 4
    print(f"  kept copies while the compositor holds every buffer: at most one frame's worth "
          f"({frame / 2**20:.1f} MiB), then one picture of the output in their place: "
          f"peak about {2 * frame / 2**20:.1f} MiB per output. Paced by frame callbacks, a "
          f"stopped compositor holds only the buffer it shows, so none are kept: compare the "
          f"peak column before and during the stop.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--x11", action="store_true")
    parser.add_argument("--monitors", action="store_true")
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--toplevel", action="store_true")
    parser.add_argument("--before-exe")
    parser.add_argument("--stop-seconds", type=float, default=10.0)
    args = parser.parse_args()
    exe = args.exe or build_release()

    if args.monitors:
        monitors(exe, args.seconds)
        return 0
    if args.toplevel:
        width, height = (int(v) for v in args.size.split("x"))
        toplevel(exe, args.seconds, width, height)
        return 0
    if args.stall:
        exes = ([("earlier", args.before_exe)] if args.before_exe else []) + [("this", exe)]
        stall(exes, args.seconds, args.stop_seconds)
        return 0

    width, height = (int(v) for v in args.size.split("x"))
    rows = []
    sway = Sway(width, height, args.scale)
    try:
        rows.append((f"wayland/sway scale {args.scale}",
                     run_saver(exe, dict(sway.env(), ZELVAR_BACKEND="wayland"),
                               sway.any_green, sway.process.pid, args.seconds)))
    finally:
        sway.stop()
    if args.x11:
        server = saver_figures.Xvfb(width, height)
        try:
            reader = saver_figures.ScreenReader(server.number)
            rows.append(("x11/Xvfb", run_saver(exe, {"DISPLAY": f":{server.number}",
                                                     "ZELVAR_BACKEND": "x11"},
                                               reader.any_green, server.process.pid,
                                               args.seconds)))
            reader.close()
        finally:
            server.stop()
    print_rows(args.size, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
