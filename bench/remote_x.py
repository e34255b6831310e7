#!/usr/bin/python3
"""A game over a remote X link, step by step, against a bare Qt window.

    bench/remote_x.py [--runs N] [--delay-ms D] [BUILD_DIR]

A private Xvfb listens on loopback TCP; the harness's proxy in front of it
(XServer.proxy, tests/harness/xharness) holds each direction back by D ms (10 by
default), and the program (BUILD_DIR/app/corvastin) and the bare window
(BUILD_DIR/bench/baseline_window, with a bare QDialog for the new game and
a bare QMessageBox at the end of one) reach the server only through it,
over TCP, as remote clients do: every round trip costs 2 D, and there is no
shared memory. Each round starts both, one after the other, once with the
pointer outside where the window opens and once inside it, after one
warm-up round that is not counted. Every start plays what a user plays:

  start-up     from just before exec until the server has the board's
               pixels;
  dialog       Ctrl+N, until the setup dialog is on the screen;
  Esc          until it has gone;
  clicks       six blocks of the first game, each: the pointer onto the
               cell and the link left quiet, then the button down through
               the server's test extension on the harness's direct
               connection (t0: the press is in the server), the cell's
               pixels read on that connection as fast as it answers until
               the cell is no longer white, the button up;
  win + box    the seventh block, which wins, until the box "終了" is up;
  Enter        until the box has gone and the next game's dialog is up;
  Esc again    until that dialog has gone;
  clicks again six blocks of the second game, as above.

Keys go to the window they are meant for, which the harness gives the
keyboard first on its own connection, as a window manager would. The link
is left quiet after every step, and the proxy counts each step's requests
and waits (the replies the client sent nothing after its request before
they came: round trips it sat out). What lies between a press and its
block's pixels is one link round trip (2 D) plus the program's own time,
plus 2 D for every round trip it waited for meanwhile.

Prints each start's step times, then per program and pointer place each
step's median time with its requests and waits per start (for the
start-up also those up to its first image put: the first paint, as the
proxy sees it), the clicks' 95th percentile, maximum and how many took
longer than 2 D + 5 ms, the median start-up ratio program / bare window,
and the waits by name of the last round.
"""

import argparse
import collections
import os
import statistics
import sys
import tempfile
import time

import xclients
from xclients import ROOT, Client

from xharness import WHITE, XServer

QUIET = 0.3
FLOOR = 24  # the bottom row
# Yellow, who begins, takes the bottom row's first four cells; cyan the
# cells above the first three: the seventh block wins.
FIRST_GAME = [(0, FLOOR), (0, FLOOR - 1), (1, FLOOR), (1, FLOOR - 1), (2, FLOOR), (2, FLOOR - 1)]
WIN = (3, FLOOR)
# Alternating cells of the bottom row: nobody wins.
SECOND_GAME = [(column, FLOOR) for column in range(10, 16)]
STEPS = ("start-up", "dialog", "Esc", "clicks", "win + box", "Enter", "Esc again", "clicks again")
# Where the pointer waits while a program starts: off the window, which
# opens at 0, 0, or over its board.
PLACES = {"outside": (1023, 767), "inside": (250, 300)}


def poll(condition, what, timeout=xclients.TIMEOUT):
    """Milliseconds until `condition()` holds, asked as fast as the
    server answers the harness."""
    start = time.monotonic()
    while not condition():
        if time.monotonic() - start > timeout:
            raise TimeoutError(f"{what}: not within {timeout} s")
        time.sleep(0.001)
    return 1000.0 * (time.monotonic() - start)


class Game:
    """One start of `client`, played through `proxy`."""

    def __init__(self, client, proxy, label):
        self.client, self.proxy, self.label = client, proxy, label
        self.display = client.display
        self.window = self.board = None
        self.times = {}

    def others(self):
        """The program's top-level windows other than its main window."""
        pid = self.client.program.process.pid
        return [w for w in self.display.top_levels(pid) if w.name != self.client.title and not w.popup]

    def step(self, name, act, done):
        """Step `name`: `act()`, then the time until `done()` holds, and
        the link left quiet after it."""
        self.proxy.mark(f"{self.label}: {name}")
        act()
        self.times[name] = [poll(done, f"{self.label}: {name}")]
        self.proxy.wait_quiet(QUIET)

    def key(self, combo, window):
        self.display.key(combo, window)

    def press(self, cell):
        """The button down on `cell` and up once its block is on the
        server: the milliseconds in between."""
        x, y = self.board.cell(*cell)
        area = (x - 5, y - 5, 10, 10)
        self.display.button(1, True)
        try:
            return poll(lambda: self.display.picture(self.window, area).pixel(5, 5) != WHITE,
                        f"{self.label}: a block in cell {cell}")
        finally:
            self.display.button(1, False)

    def clicks(self, name, cells):
        self.proxy.mark(f"{self.label}: {name}")
        times = []
        for cell in cells:
            self.point_at(cell)
            times.append(self.press(cell))
            self.proxy.wait_quiet(QUIET)
        self.times[name] = times

    def point_at(self, cell):
        x, y = self.board.cell(*cell)
        self.display.move(self.window.x + x, self.window.y + y)
        self.proxy.wait_quiet(QUIET)

    def play(self, pointer):
        with xclients.running(self.client, self.proxy, self.label, QUIET, pointer=pointer) as painted:
            self.window, self.board, startup = painted
            self.times["start-up"] = [startup]
            # The hand goes to the board first: entering a window makes the
            # toolkit ask about the pointer devices, as for any window.
            self.point_at(FIRST_GAME[0])
            self.step("dialog", lambda: self.key("ctrl+n", self.window), lambda: self.others())
            dialog = self.others()[0]
            self.step("Esc", lambda: self.key("Escape", dialog), lambda: not self.others())
            self.clicks("clicks", FIRST_GAME)

            self.point_at(WIN)
            self.proxy.mark(f"{self.label}: win + box")
            won = time.monotonic()
            self.press(WIN)
            poll(lambda: self.others(), f"{self.label}: the box after the win")
            self.times["win + box"] = [1000.0 * (time.monotonic() - won)]
            self.proxy.wait_quiet(QUIET)
            box = self.others()[0]
            self.step("Enter", lambda: self.key("Return", box),
                      lambda: [w.id for w in self.others()] not in ([], [box.id]))
            dialog = self.others()[0]
            self.step("Esc again", lambda: self.key("Escape", dialog), lambda: not self.others())
            self.clicks("clicks again", SECOND_GAME)
        return self.times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--delay-ms", type=float, default=10.0)
    args = parser.parse_args()
    programs = xclients.programs(os.path.abspath(args.build))

    # times[program, place][step]: every measured time; counted likewise
    # the proxy's counts of each step, one per start.
    times = collections.defaultdict(lambda: collections.defaultdict(list))
    counted = collections.defaultdict(lambda: collections.defaultdict(list))
    with tempfile.TemporaryDirectory(prefix="remote_x.") as out, \
            XServer("1024x768x24", tcp=True, log_dir=out) as server:
        proxy = server.proxy(args.delay_ms, tcp=True)
        labels = []
        for run in range(args.runs + 1):
            for place, pointer in PLACES.items():
                for name, path in programs if run % 2 == 0 else programs[::-1]:
                    label = f"{name} {place} #{run}"
                    client = Client(server, name, path, proxy.tcp_name, out)
                    played = Game(client, proxy, label).play(pointer)
                    print(f"{run if run else 'warm':<5} {name:<10} {place:<8} "
                          + "  ".join(f"{step} " + "/".join(f"{t:.0f}" for t in played[step])
                                      for step in STEPS))
                    sys.stdout.flush()
                    if run:
                        labels.append((name, place, label))
                        for step in STEPS:
                            times[name, place][step].extend(played[step])
        report = proxy.report()

    for name, place, label in labels:
        for step in STEPS:
            counted[name, place][step].append(report[f"{label}: {step}"])
    round_trip = 2 * args.delay_ms
    print(f"\nmedians over {args.runs} runs, {args.delay_ms:g} ms each way (a round trip {round_trip:g} ms); "
          "requests and waits per start")
    print(f"{'step':<13}" + "".join(f"{name + ' ' + place:>28}" for name, _ in programs for place in PLACES))
    for step in STEPS:
        row = f"{step:<13}"
        for name, _ in programs:
            for place in PLACES:
                measured = times[name, place][step]
                counts = counted[name, place][step]
                row += "{:>28}".format(
                    f"{statistics.median(measured):.1f} ms "
                    f"{sum(c['requests'] for c in counts) / len(counts):.0f} r "
                    f"{sum(c['waits'] for c in counts) / len(counts):.1f} w")
        print(row)
    row = f"{'(to paint)':<13}"
    for name, _ in programs:
        for place in PLACES:
            firsts = [c["to_first_image"] for c in counted[name, place]["start-up"] if c["to_first_image"]]
            row += "{:>28}".format(f"{sum(f['requests'] for f in firsts) / max(len(firsts), 1):.0f} r "
                                   f"{sum(f['waits'] for f in firsts) / max(len(firsts), 1):.1f} w")
    print(row)
    for name, _ in programs:
        for place in PLACES:
            clicks = sorted(times[name, place]["clicks"] + times[name, place]["clicks again"])
            print(f"{name} {place}: clicks {statistics.median(clicks):.1f} ms, 95th percentile "
                  f"{clicks[int(0.95 * len(clicks))]:.1f}, max {clicks[-1]:.1f}, "
                  f"over {round_trip + 5:g} ms: {sum(t > round_trip + 5 for t in clicks)} of {len(clicks)}")
    (program, _), (baseline, _) = programs
    for place in PLACES:
        ratios = sorted(a / b for a, b in zip(times[program, place]["start-up"],
                                              times[baseline, place]["start-up"]))
        print(f"start-up {program} / {baseline}, pointer {place}: {statistics.median(ratios):.3f} "
              f"({ratios[0]:.3f} .. {ratios[-1]:.3f})")
    last = [label for _, _, label in labels[-2 * len(PLACES):]]
    print("\nwaits by name, last round:")
    for label in last:
        for step in STEPS:
            waits = report[f"{label}: {step}"]["waits_by_request"]
            if waits:
                print(f"  {label}: {step}: " + ", ".join(f"{k} {v}" for k, v in waits.items()))


if __name__ == "__main__":
    main()
