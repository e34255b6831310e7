#!/usr/bin/python3
"""The program's traffic with the X server, against a bare Qt window.

    bench/xtraffic.py [--runs N] [--delay-ms D] [--json] [BUILD_DIR]

starts a private Xvfb and bench/xproxy.py in front of it, then starts the
program (BUILD_DIR/app/corvastin) and the bare window
(BUILD_DIR/bench/baseline_window) one after the other, N times each,
alternating, as clients of the proxy. For every start it counts, in phases:

  start-up   from just before exec until the board's grid is on the
             screen (at least 20000 pixels of the grid grey 200, 200, 200
             in the window, read by a client of the real server, which
             the proxy does not count);
  settle     from then until the program has been quiet for 0.5 s;
  moves      100 pointer moves over the board, 20 ms apart, each to
             another cell, and 0.5 s of quiet after the last: nothing on
             the board changes, so every request here is overhead;

and prints the counts of each (requests, replies, waits: see xproxy.py)
per program and run, with the counts and the time from exec to the first
image put (the first paint, as the proxy sees it), and the requests and
replies by name of the last run. With --delay-ms the proxy holds each
direction back by that much, as a remote link would.
The pointer is moved with xdotool through the real server, as a person's
mouse would be. Standard library, Xvfb, xdotool and ImageMagick's import.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xproxy  # noqa: E402

GRID = b"\xc8\xc8\xc8"
GRID_PIXELS = 20000
QUIET = 0.5
TIMEOUT = 20.0


def start_xvfb(work):
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-screen", "0", "1024x768x24",
         "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("xtraffic: Xvfb did not start")
    return server, ":" + number


class Screen:
    """The real server, as a tool that is not the program sees it."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, timeout=TIMEOUT).stdout

    def window_of(self, pid):
        found = self.run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()
        return found[-1].decode() if found else None

    def geometry(self, window):
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell", window).decode().split():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def grid(self, window):
        """The bounding box (x, y, right, bottom) of the grid's pixels in
        the window, or None while there are too few of them."""
        geometry = self.geometry(window)
        width = geometry[2]
        pixels = self.run("import", "-window", window, "-depth", "8", "rgb:-")
        if len(pixels) < 3 * width:
            return None
        count, xs, ys = 0, [], []
        for row in range(len(pixels) // (3 * width)):
            line = pixels[row * 3 * width:(row + 1) * 3 * width]
            at = line.find(GRID)
            while at >= 0:
                if at % 3 == 0:
                    count += 1
                    xs.append(at // 3)
                    ys.append(row)
                at = line.find(GRID, at + 1)
        if count < GRID_PIXELS:
            return None
        return min(xs), min(ys), max(xs), max(ys)

    def move(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y))


def wait_quiet(proxy):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        quiet = time.monotonic() - proxy.last_traffic
        if quiet >= QUIET:
            return
        time.sleep(QUIET - quiet + 0.01)


def measure(name, program, proxy, screen, env):
    """One start of `program`: the phases, as marks in the proxy."""
    screen.move(1023, 767)  # off the window, which opens at 0, 0
    wait_quiet(proxy)
    proxy.mark("%s: start-up" % name)
    process = subprocess.Popen([program], env=env, cwd=env["HOME"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + TIMEOUT
        board = None
        while board is None:
            if time.monotonic() > deadline or process.poll() is not None:
                raise RuntimeError("%s: no board on the screen" % name)
            window = screen.window_of(process.pid)
            board = screen.grid(window) if window else None
        proxy.mark("%s: settle" % name)
        wait_quiet(proxy)

        proxy.mark("%s: moves" % name)
        x0, y0, _, _ = screen.geometry(window)
        left, top, right, bottom = board
        cells_x, cells_y = (right - left) // 20, (bottom - top) // 20
        for i in range(100):
            # A walk that visits another cell every time, inside the board.
            cx, cy = (i * 7) % cells_x, (i * 11) % cells_y
            screen.move(x0 + left + 20 * cx + 10, y0 + top + 20 * cy + 10)
            time.sleep(0.02)
        wait_quiet(proxy)
        proxy.mark("%s: quit" % name)
    finally:
        process.terminate()
        process.wait(TIMEOUT)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--delay-ms", type=float, default=0.0)
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    programs = [("corvastin", os.environ.get("CORVASTIN_PROGRAM",
                                             os.path.join(args.build, "app", "corvastin"))),
                ("baseline", os.path.join(args.build, "bench", "baseline_window"))]
    for _, path in programs:
        if not os.access(path, os.X_OK):
            sys.exit("xtraffic: %s is missing: build first" % path)
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            sys.exit("xtraffic: %s is not installed" % tool)

    work = tempfile.mkdtemp(prefix="xtraffic.")
    server, display = start_xvfb(work)
    proxy = xproxy.Proxy(xproxy.free_display(), display, delay_ms=args.delay_ms)
    proxy.start()
    home = os.path.join(work, "home")
    os.makedirs(home)
    env = {"PATH": os.environ["PATH"], "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_RUNTIME_DIR": work, "LANG": os.environ.get("LANG", "C.UTF-8"),
           "DISPLAY": ":%d" % proxy.display, "QT_QPA_PLATFORM": "xcb"}
    screen = Screen(display)
    try:
        for run in range(args.runs):
            order = programs if run % 2 == 0 else programs[::-1]
            for name, path in order:
                measure("%s #%d" % (name, run + 1), path, proxy, screen, env)
    finally:
        proxy.stop()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)

    report = proxy.report()
    if args.json:
        json.dump(report, sys.stdout, indent=1)
        sys.stdout.write("\n")
        return
    print("%-26s %9s %8s %6s %7s   %s" % ("phase", "requests", "replies", "waits", "events",
                                         "to the first paint"))
    for phase, counts in report.items():
        if ": " in phase and not phase.endswith("quit"):
            first = counts["to_first_image"]
            print("%-26s %9d %8d %6d %7d   %s" % (
                phase, counts["requests"], counts["replies"], counts["waits"], counts["events"],
                "" if first is None else "%(requests)d, %(replies)d, %(waits)d, %(ms).0f ms" % first))
    last = args.runs
    for name, _ in programs:
        print()
        xproxy.print_text({k: v for k, v in report.items()
                           if k.startswith("%s #%d:" % (name, last)) and not k.endswith("quit")},
                          sys.stdout)


if __name__ == "__main__":
    main()
