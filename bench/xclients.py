"""What the X measurements in bench/ share (xtraffic.py, remote_x.py): the
program and the bare Qt window (baseline_window), each started as a client
of the proxy in front of a private server of the test harness
(tests/harness/xharness), and watched from the harness's own connection to the
server, which does not pass the proxy: what it asks costs the measured
program nothing on the link and is not counted.
"""

import contextlib
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "harness"))

from Xlib.error import XError  # noqa: E402

from xharness import Program, find_board  # noqa: E402

TIMEOUT = 20.0
TITLES = {"corvastin": "Corvastin - Untitled", "baseline": "Baseline - Untitled"}


def programs(build):
    """[(name, path)] of the program (CORVASTIN_PROGRAM names another) and
    the bare window, built in `build`; ends the script when one is missing."""
    found = [("corvastin", os.environ.get("CORVASTIN_PROGRAM", os.path.join(build, "app", "corvastin"))),
             ("baseline", os.path.join(build, "bench", "baseline_window"))]
    for _, path in found:
        if not os.access(path, os.X_OK):
            sys.exit(f"{os.path.basename(sys.argv[0])}: {path} is missing: build first")
    return found


class Client:
    """`name` (a key of TITLES) at `path`, a client of the display
    `through` (the proxy's) in `server`'s session; its output goes to
    `out`/`name`/program.log."""

    def __init__(self, server, name, path, through, out):
        self.name, self.title = name, TITLES[name]
        self.program = Program(server, path, os.path.join(out, name),
                               env={"DISPLAY": through, "QT_QPA_PLATFORM": "xcb"})
        self.started = None

    @property
    def display(self):
        """The harness's connection to the server itself."""
        return self.program.display

    def start(self):
        self.started = time.monotonic()
        self.program.start()

    def wait_painted(self, poll=0.001):
        """(window, board, ms): the main window, the board in it and the
        time from just before exec until the server had the board's pixels,
        looked for every `poll` seconds."""
        deadline = self.started + TIMEOUT
        window = None
        while True:
            if self.program.process.poll() is not None:
                raise RuntimeError(f"{self.name} ended ({self.program.process.returncode}) during start-up")
            try:
                if window is None:
                    found = [w for w in self.display.top_levels(self.program.process.pid)
                             if w.name == self.title]
                    window = found[-1] if found else None
                board = find_board(self.display.picture(window)) if window else None
            except XError:
                board = None  # a window that went while it was looked at
            if board is not None:
                return window, board, 1000.0 * (time.monotonic() - self.started)
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.name}: no board on the screen within {TIMEOUT} s")
            time.sleep(poll)

    def stop(self):
        process = self.program.process
        process.terminate()
        process.wait(TIMEOUT)


@contextlib.contextmanager
def running(client, proxy, label, quiet, poll=0.001, pointer=(1023, 767)):
    """The client started with the link quiet and the pointer at `pointer`,
    by default off its window (which opens at 0, 0): (window, board, ms from exec to the
    board's pixels on the server) while it runs. In the proxy the phases
    `label`: start-up, until the board is on the server; settle, until the
    link has been quiet for `quiet` seconds; then what the caller does; and
    quit, from the end on."""
    client.display.move(*pointer)
    proxy.wait_quiet(quiet)
    proxy.mark(f"{label}: start-up")
    client.start()
    try:
        painted = client.wait_painted(poll)
        proxy.mark(f"{label}: settle")
        proxy.wait_quiet(quiet)
        yield painted
        proxy.mark(f"{label}: quit")
    finally:
        client.stop()
