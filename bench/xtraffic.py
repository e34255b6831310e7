#!/usr/bin/python3
"""The program's traffic with the X server, against a bare Qt window.

    bench/xtraffic.py [--runs N] [--delay-ms D] [--json] [BUILD_DIR]

starts a private Xvfb with the counting proxy in front of it (the test
harness's XServer and XServer.proxy, tests/harness/xharness), then starts the
program (BUILD_DIR/app/corvastin) and the bare window
(BUILD_DIR/bench/baseline_window) one after the other, N times each,
alternating, as clients of the proxy. For every start it counts, in phases:

  start-up   from just before exec until the board's grid is on the
             screen (its top and left grid lines in the window's pixels,
             read by the harness's own connection to the server, which the
             proxy does not count);
  settle     from then until the program has been quiet for 0.5 s;
  moves      100 pointer moves over the board, 20 ms apart, each to
             another cell, and 0.5 s of quiet after the last: nothing on
             the board changes, so every request here is overhead;
  clicks     6 blocks placed side by side in the bottom row, each: the
             pointer onto the cell, the button down, the cell's pixels read
             until it is no longer white, the button up, 0.5 s of quiet:
             what a click sends is the block's pixels and whatever else
             the program asks or sends on the way;

and prints the counts of each (requests, replies, waits: see
xharness/proxy.py) per program and run, with the counts and the time from
exec to the first image put (the first paint, as the proxy sees it), and
the requests and replies by name of the last run. With --delay-ms the proxy
holds each direction back by that much, as a remote link would. The pointer
moves through the server's test extension (XTest), as a person's mouse
would.
"""

import argparse
import json
import os
import sys
import tempfile
import time

import xclients
from xclients import ROOT, Client

from xharness import WHITE, XServer
from xharness import proxy as xproxy

QUIET = 0.5
MOVES = 100
# Cells both boards have whole: the bare window's grid has 25 columns and
# rows of cells, its last lines are at 480.
CELLS = 24
FLOOR = 24  # the bottom row
# Cells of the bottom row, side by side: the players take them in turn, and
# nobody wins.
CLICKED = [(column, FLOOR) for column in range(10, 16)]


def measure(client, proxy, label):
    """One start of the client: the phases, as marks in the proxy, named
    after `label`."""
    display = client.display
    with xclients.running(client, proxy, label, QUIET, poll=0.02) as (window, board, _):
        proxy.mark(f"{label}: moves")
        for i in range(MOVES):
            # A walk that visits another cell every time, inside the board.
            x, y = board.cell((i * 7) % CELLS, (i * 11) % CELLS)
            display.move(window.x + x, window.y + y)
            time.sleep(0.02)
        proxy.wait_quiet(QUIET)
        proxy.mark(f"{label}: clicks")
        for cell in CLICKED:
            x, y = board.cell(*cell)
            display.move(window.x + x, window.y + y)
            display.button(1, True)
            deadline = time.monotonic() + xclients.TIMEOUT
            while display.picture(window, (x - 5, y - 5, 10, 10)).pixel(5, 5) == WHITE:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"{label}: no block in cell {cell}")
                time.sleep(0.001)
            display.button(1, False)
            proxy.wait_quiet(QUIET)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--delay-ms", type=float, default=0.0)
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    programs = xclients.programs(os.path.abspath(args.build))

    with tempfile.TemporaryDirectory(prefix="xtraffic.") as out, \
            XServer("1024x768x24", log_dir=out) as server:
        proxy = server.proxy(args.delay_ms)
        for run in range(args.runs):
            for name, path in programs if run % 2 == 0 else programs[::-1]:
                measure(Client(server, name, path, proxy.name, out), proxy, f"{name} #{run + 1}")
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
    for name, _ in programs:
        print()
        xproxy.print_text({k: v for k, v in report.items()
                           if k.startswith(f"{name} #{args.runs}:") and not k.endswith("quit")},
                          sys.stdout)


if __name__ == "__main__":
    main()
