#!/usr/bin/env python3
"""Figures of the real saver under Xvfb by screen size and scale: processor
time of the program and of the X server, their memory, the median work time
of a tick, and the memory of the glyph sheets enlarged for the scale.

    bench/monitor_figures.py [--exe PATH] [--seconds N] [--warmup N]
                             [--cases 1920x1080@96,3840x2160@96,3840x2160@192]

Each case is a screen of one monitor and the Xft.dpi set in the server's
resource database before the saver starts (192: scale 2, cells of 40 x 40
pixels). Processor time is counted over --seconds after --warmup seconds, so
that start-up (uploading the sheets) is left out. Without --exe it builds the
Release program in build/release. Needs python3, Xvfb and xrdb.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from x_host import Xvfb, build_release, cpu_seconds, memory_kib, stop_process


SHEET_WIDTH, SHEET_HEIGHT = 20, 822  # each of the two glyph sheets, logical pixels
ERASER_WIDTH, ERASER_HEIGHT = 20, 100  # the eraser tile, logical pixels
BYTES_PER_PIXEL = 4




def scale_for_dpi(dpi):
    """dpi / 96 to the nearest whole number, halves up, at least 1."""
    return max(1, (dpi + 48) // 96) if dpi > 0 else 1


def scaled_picture_bytes(scale):
    """What one monitor's scene holds at `scale` beyond the program's own
    sheets: both sheets enlarged (only when scale > 1; at 1 the scene uses
    the originals) and its eraser tile, 4 bytes a pixel."""
    sheets = 2 * (SHEET_WIDTH * scale) * (SHEET_HEIGHT * scale) if scale > 1 else 0
    eraser = (ERASER_WIDTH * scale) * (ERASER_HEIGHT * scale)
    return (sheets + eraser) * BYTES_PER_PIXEL




def set_xft_dpi(number, dpi, env):
    with tempfile.NamedTemporaryFile("w", suffix=".resources") as resources:
        resources.write(f"Xft.dpi: {dpi}\n")
        resources.flush()
        subprocess.run(["xrdb", "-nocpp", "-merge", resources.name], check=True,
                       env=dict(env, DISPLAY=f":{number}"))


def measure(exe, width, height, dpi, warmup, seconds):
    # -noreset: the resource database outlives xrdb's connection.
    server = Xvfb(width, height, options=("-noreset",))
    saver = None
    try:
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            tick_log = os.path.join(runtime, "ticks.log")
            env = dict(os.environ, DISPLAY=f":{server.number}", XDG_RUNTIME_DIR=runtime,
                       ZELVAR_TICK_LOG=tick_log)
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("ZELVAR_BACKEND", None)
            set_xft_dpi(server.number, dpi, env)
            saver = subprocess.Popen([exe, "/s"], env=env, stderr=subprocess.PIPE)
            time.sleep(warmup)
            program_before = cpu_seconds(saver.pid)
            server_before = cpu_seconds(server.process.pid)
            started = time.monotonic()
            time.sleep(seconds)
            if saver.poll() is not None:
                raise RuntimeError("the saver ended early: " + saver.stderr.read().decode())
            wall = time.monotonic() - started
            program_cpu = cpu_seconds(saver.pid) - program_before
            server_cpu = cpu_seconds(server.process.pid) - server_before
            _, program_peak = memory_kib(saver.pid)
            server_rss, _ = memory_kib(server.process.pid)
            saver.send_signal(signal.SIGTERM)
            saver.wait()
            with open(tick_log) as f:
                ticks = [int(line) for line in f if line.strip()]
    finally:
        if saver is not None:
            stop_process(saver)
        server.stop()
    return {
        "program_cpu": 100.0 * program_cpu / wall,
        "server_cpu": 100.0 * server_cpu / wall,
        "program_peak_mib": program_peak / 1024.0,
        "server_rss_mib": server_rss / 1024.0,
        "tick_median_us": statistics.median(ticks) if ticks else None,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", help="the program (default: build the Release one)")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--warmup", type=float, default=3.0)
    parser.add_argument("--cases", default="1920x1080@96,3840x2160@96,3840x2160@192")
    args = parser.parse_args()
    exe = args.exe or build_release()

    print(f"{'screen':>10} {'dpi':>4} {'scale':>5} {'cpu % program':>14} "
          f"{'cpu % X server':>15} {'cpu % both':>11} {'peak RSS MiB':>13} "
          f"{'X server RSS MiB':>17} {'tick median us':>15} {'scaled pictures KiB':>20}")
    for case in args.cases.split(","):
        size, _, dpi_text = case.partition("@")
        width, height = (int(v) for v in size.split("x"))
        dpi = int(dpi_text or 96)
        scale = scale_for_dpi(dpi)
        r = measure(exe, width, height, dpi, args.warmup, args.seconds)
        tick = "n/a" if r["tick_median_us"] is None else f"{r['tick_median_us']:.0f}"
        both = r["program_cpu"] + r["server_cpu"]
        print(f"{size:>10} {dpi:>4} {scale:>5} {r['program_cpu']:>14.2f} "
              f"{r['server_cpu']:>15.2f} {both:>11.2f} {r['program_peak_mib']:>13.1f} "
              f"{r['server_rss_mib']:>17.1f} {tick:>15} "
              f"{scaled_picture_bytes(scale) / 1024:>20.1f}")
    print()
    print("scaled pictures: per monitor, both glyph sheets enlarged by the scale (none at")
    print(f"scale 1) and the eraser tile, at {BYTES_PER_PIXEL} bytes a pixel; on X11 held once in "
          "the X server's")
    print("pixmaps and once in the program (the copy kept for uploads to other visuals).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
