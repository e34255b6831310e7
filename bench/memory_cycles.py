#!/usr/bin/python3
"""Memory per cycle of use: the program and a bare Qt program with the same
cycles (bench/bare_dialogs), each in a private X server of the test
harness, driven through the server as a user drives them. A cycle is one
of: the Open dialog (Ctrl+O, Esc), the about box (the help menu, Enter) or
a game (Ctrl+N, Esc, seven clicks that win, Enter on the end box, Esc on
the next game's dialog). Measured is what the process holds in live
allocations (malloc's in-use bytes, through bench/heap_probe, loaded with
LD_PRELOAD), not its resident size, which keeps freed memory: after a
warm-up, then at checkpoints; the growth per cycle is the slope of a least
squares line through the checkpoints after the warm-up.

    bench/memory_cycles.py [--cycles N] [--warm-up W] [--only open|about|game] [BUILD_DIR]
"""

import argparse
import errno
import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "harness"))

from xharness import YELLOW_WINS, Program, XServer, find_board, kind, until  # noqa: E402



def dialogs(p):
    return [w for w in p.windows() if kind(w) not in ("main", "popup", "toolbar")]


def answer(p, key, what, then=None):
    """Waits for a dialog, presses `key` in it, waits until it has gone
    (or, with `then`, until a window `then` accepts has come)."""
    window = until(lambda: (dialogs(p) or [None])[-1], what=what)
    p.display.key(key, window)
    if then is None:
        until(lambda: all(w.id != window.id for w in p.windows()), what=f"{what} gone")
    else:
        until(lambda: any(then(w) and w.id != window.id for w in dialogs(p)), what=f"after {what}")


def open_cycle(p, main):
    p.display.key("ctrl+o", main)
    answer(p, "Escape", "the Open dialog")


def about_cycle(p, main):
    p.display.key("alt+h", main)
    p.wait_for("popup", what="the help menu")
    p.display.key("a")
    answer(p, "Return", "the about box")


def game_cycle(p, main, board):
    p.display.key("ctrl+n", main)
    answer(p, "Escape", "the setup dialog")
    p.play(main, board, YELLOW_WINS)
    answer(p, "Return", "the end box", then=lambda w: kind(w) == "setup")
    answer(p, "Escape", "the next game's dialog")


class Probe:
    def __init__(self, folder):
        self.request = os.path.join(folder, "request")
        self.reply = os.path.join(folder, "reply")
        os.mkfifo(self.request)
        self.pipe = None

    def env(self, library):
        return {"LD_PRELOAD": library, "HEAP_PROBE_IN": self.request, "HEAP_PROBE_OUT": self.reply}

    def read(self):
        if self.pipe is None:
            # Opened without blocking: a probe that was never loaded (the
            # loader ignores a library it cannot find) opens no reader, and
            # a blocking open would wait for ever.
            def writer():
                try:
                    return [os.open(self.request, os.O_WRONLY | os.O_NONBLOCK)]
                except OSError as error:
                    if error.errno == errno.ENXIO:
                        return None
                    raise
            fd = until(writer, what="the heap probe to listen (is bench/heap_probe preloaded?)")[0]
            os.set_blocking(fd, True)
            self.pipe = os.fdopen(fd, "w")
        if os.path.exists(self.reply):
            os.remove(self.reply)
        # Whatever the last cycle left to the event loop settles first.
        time.sleep(0.3)
        self.pipe.write("\n")
        self.pipe.flush()
        until(lambda: os.path.exists(self.reply), what="the heap probe's answer")
        with open(self.reply) as f:
            return int(f.read())

    def close(self):
        if self.pipe is not None:
            self.pipe.close()


def slope(points):
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


def measure(name, binary, library, cycle, cycles, warm_up, out):
    with tempfile.TemporaryDirectory() as folder, XServer() as server:
        probe = Probe(folder)
        p = Program(server, binary, os.path.join(out, name), env=probe.env(library), timeout=30)
        p.start()
        main = p.main()
        board = p.board(main)
        checkpoints = sorted({warm_up, *range(warm_up, cycles + 1, max((cycles - warm_up) // 10, 1)), cycles})
        points, started = [], time.monotonic()
        for n in range(1, cycles + 1):
            if cycle == "open":
                open_cycle(p, main)
            elif cycle == "about":
                about_cycle(p, main)
            else:
                game_cycle(p, main, board)
            if n in checkpoints:
                points.append((n, probe.read()))
        took = time.monotonic() - started
        p.display.key("alt+f", main)
        p.wait_for("popup", what="the file menu")
        p.display.key("x")
        p.finish()
        probe.close()
    per_cycle = slope(points)
    print(f"{name:10} {cycle:5}: {points[0][1] / 1e6:7.2f} MB after {warm_up}, "
          f"{points[-1][1] / 1e6:7.2f} MB after {cycles}: {per_cycle / 1024:+7.2f} kB per cycle "
          f"({took:.0f} s)", flush=True)
    return per_cycle


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--cycles", type=int, default=1000)
    parser.add_argument("--warm-up", type=int, default=50)
    parser.add_argument("--only", choices=("open", "about", "game"))
    parser.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "memory-cycles"))
    args = parser.parse_args()
    # Absolute: the loader takes a relative LD_PRELOAD from the program's own
    # working folder, not this script's.
    build = os.path.abspath(args.build)
    library = os.path.join(build, "bench", "libheap_probe.so")
    binaries = [("program", os.path.abspath(os.environ.get("CORVASTIN_PROGRAM", os.path.join(build, "app", "corvastin")))),
                ("bare Qt", os.path.join(build, "bench", "bare_dialogs"))]
    for path in [library] + [b for _, b in binaries]:
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build first")
    for cycle in [args.only] if args.only else ["open", "about", "game"]:
        figures = [measure(name, binary, library, cycle, args.cycles, args.warm_up, args.out)
                   for name, binary in binaries]
        print(f"{'':10} {cycle:5}: the program's own share {(figures[0] - figures[1]) / 1024:+.2f} kB per cycle",
              flush=True)


if __name__ == "__main__":
    main()
