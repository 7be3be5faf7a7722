#!/usr/bin/env python3
# How long the window takes from its start to its first frame, on the window surface
# (PLOT3D_PRESENT=surface) and with the path left to the program, in interleaved rounds on a
# virtual X server of its own; with the footprint and the threads of each once it has settled.
# Prints the figures and their ratios; it judges nothing.
#
#     tools/first-frame.py [--rounds N] [build/plot3d]
import argparse
import ctypes
import ctypes.util
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 1024
# The screen's middle band: the formula window the program opens with lies across it.
BAND_Y, BAND_H = HEIGHT // 2 - 160, 16
# Lit pixels in the band that tell the first frame from a black, empty window.
LIT = 200
SETTLE_S = 1.5  # when the footprint is read: the GL question is answered long before
GL_LIBRARIES = ("libGL", "libEGL", "_dri.so", "libLLVM", "libgallium")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Reads the root window's pixels (Xlib through ctypes)."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            sys.exit(f"first-frame: cannot open {display}")
        self.root = self.x.XDefaultRootWindow(self.d)

    def lit(self):
        """The pixels of the middle band that are not black."""
        p = self.x.XGetImage(self.d, self.root, 0, BAND_Y, WIDTH, BAND_H, 0xFFFFFFFF, 2)
        if not p:
            return 0
        img = p.contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        lit = sum(1 for i in range(0, len(data), 4) if data[i] or data[i + 1] or data[i + 2])
        self.x.XDestroyImage(p)
        return lit


def start_server():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-br", "-nolisten", "tcp",
                               "-screen", "0", f"{WIDTH}x{HEIGHT}x24"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("first-frame: Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    with open(f"/proc/{pid}/maps") as f:
        gl = any(name in line for line in f for name in GL_LIBRARIES)
    return int(fields["VmHWM"].split()[0]) / 1024, int(fields["Threads"]), gl


def one_start(program, display, screen, path, state):
    env = dict(os.environ, DISPLAY=display, XDG_STATE_HOME=state)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("PLOT3D_PRESENT", None)
    if path:
        env["PLOT3D_PRESENT"] = path
    while screen.lit() >= LIT:  # the last round's window is still going
        time.sleep(0.01)
    start = time.perf_counter()
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    while screen.lit() < LIT:
        if child.poll() is not None:
            sys.exit(f"first-frame: {program} ended with {child.returncode}")
        if time.perf_counter() - start > 20:
            child.kill()
            sys.exit("first-frame: no first frame within 20 s")
        time.sleep(0.001)
    first = time.perf_counter() - start
    time.sleep(max(0.0, SETTLE_S - (time.perf_counter() - start)))
    footprint = status(child.pid)
    child.send_signal(signal.SIGTERM)
    child.wait(10)
    return (first * 1000,) + footprint


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default="build/plot3d")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    server, display = start_server()
    try:
        screen = Screen(display)
        ways = {"surface": "surface", "automatic": None}
        runs = {name: [] for name in ways}
        with tempfile.TemporaryDirectory() as state:
            for r in range(args.rounds):
                order = list(ways) if r % 2 == 0 else list(reversed(ways))
                for name in order:
                    runs[name].append(one_start(program, display, screen, ways[name], state))
        for name, rows in runs.items():
            ms = [row[0] for row in rows]
            print(f"{name:>9}: first frame {statistics.median(ms):6.1f} ms (median of "
                  f"{len(ms)}: {' '.join(f'{m:.0f}' for m in ms)}), footprint "
                  f"{max(row[1] for row in rows):.1f} MB, threads {max(row[2] for row in rows)}, "
                  f"GL loaded: {'yes' if any(row[3] for row in rows) else 'no'}")
        surface = statistics.median(row[0] for row in runs["surface"])
        automatic = statistics.median(row[0] for row in runs["automatic"])
        print(f"automatic / surface: {automatic / surface:.2f}x")
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
