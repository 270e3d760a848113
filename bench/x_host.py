"""What the benchmark scripts share: stopping a process they started, its
processor time, a private Xvfb, and a plain window made through libX11
(ctypes, so python3's standard library is enough) for the program to be
hosted in, as a screen saver's host would make one.
"""

import ctypes
import ctypes.util
import os
import select
import subprocess
import time


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build_release():
    """Builds the program in build/release (no tests, no benchmarks); its path."""
    folder = os.path.join(ROOT, "build", "release")
    subprocess.run(["cmake", "-S", ROOT, "-B", folder, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DZELVAR_TESTS=OFF", "-DZELVAR_BENCH=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "--target", "zelvar", "-j2"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(folder, "app", "zelvar")


def memory_kib(pid):
    """The process's resident memory now and at its peak, in KiB."""
    rss = peak = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    return rss, peak


def stop_process(process, grace=5):
    """SIGTERM, then SIGKILL when it has not ended within `grace` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def cpu_seconds(pid):
    """User plus system time of the process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Xvfb:
    """A private server on a display number it picks itself (-displayfd);
    `options` are more of Xvfb's arguments (e.g. -noreset, so that what a
    client left on the root outlives it)."""

    def __init__(self, width, height, options=()):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-br", *options],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                self.stop()
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read_end, 32)
            if not chunk:
                self.stop()
                raise RuntimeError("Xvfb ended at start")
            number += chunk
        os.close(read_end)
        self.number = int(number)

    def stop(self):
        stop_process(self.process)


def _libx11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_ulong, ctypes.c_ulong]
    for name in ("XMapWindow", "XUnmapWindow", "XDestroyWindow"):
        getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class HostWindow:
    """A white window on the root of `display_name` (":N"), mapped, on a
    connection of its own that stays open until close()."""

    def __init__(self, display_name, x, y, width, height):
        self._x11 = _libx11()
        self._display = self._x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open the display {display_name}")
        self.id = self._x11.XCreateSimpleWindow(self._display,
                                                self._x11.XDefaultRootWindow(self._display),
                                                x, y, width, height, 0, 0, 0xFFFFFF)
        self._x11.XMapWindow(self._display, self.id)
        self._x11.XSync(self._display, 0)

    def hide(self):
        """Unmaps the window and waits until the server has done it."""
        self._x11.XUnmapWindow(self._display, self.id)
        self._x11.XSync(self._display, 0)

    def close(self):
        """Destroys the window and closes the connection."""
        if self._display:
            self._x11.XDestroyWindow(self._display, self.id)
            self._x11.XCloseDisplay(self._display)
            self._display = None
