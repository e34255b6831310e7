#!/usr/bin/python3
"""Start-up and a click over a remote X link, against a bare Qt window.

    bench/remote_x.py [--runs N] [--clicks K] [--delay-ms D] [BUILD_DIR]

A private Xvfb listens on loopback TCP; the harness's proxy in front of it
(XServer.proxy, tests/e2e/xharness) holds each direction back by D ms (10 by
default), and the program (BUILD_DIR/app/corvastin) and the bare window
(BUILD_DIR/bench/baseline_window) reach the server only through it, over
TCP, as remote clients do: every round trip costs 2 D, and there is no
shared memory. They start one after the other, alternating, after one
warm-up round of both that is not counted. For every start:

  start-up  from just before exec until the server has the board's pixels
            (its grid lines in the window, read on the harness's own
            connection to the server, which does not pass the link);
  click     K times: the pointer is moved onto an empty cell of the bottom
            row and the link left quiet, then the button goes down through
            the server's test extension on that same direct connection
            (time t0: the press is in the server), and the cell's pixels
            are read from the server as fast as it answers until the cell
            is no longer white; then the button goes up. What lies between
            is the press crossing the link to the program, the program's
            handling of it, and the new pixels crossing back: one link
            round trip (2 D) plus the program's own time, plus one more 2 D
            for each round trip the program waited for meanwhile (the
            proxy's count of waits during the clicks shows them).

Prints every start, the medians (with the start-ups' range and the clicks'
95th percentile, maximum and how many took longer than 2 D + 5 ms), the
median of the per-round ratios program / bare window for the start-up,
each program's requests and waits per click as the proxy counted them, and the requests and waits by name
of the last run's start-up and clicks.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

import xclients
from xclients import ROOT, Client

from xharness import WHITE, XServer
from xharness import proxy as xproxy

QUIET = 0.3
ROW = 24  # the bottom row, where every cell takes a block at once


def press_to_pixels(display, window, board, column):
    """Milliseconds from a press on the cell under the pointer until the
    server has the cell's new pixels, polling them on the direct
    connection."""
    x, y = board.cell(column, ROW)
    area = (x - 5, y - 5, 10, 10)
    pressed = time.monotonic()
    display.button(1, True)
    try:
        while True:
            if display.picture(window, area).pixel(5, 5) != WHITE:
                return 1000.0 * (time.monotonic() - pressed)
            if time.monotonic() - pressed > xclients.TIMEOUT:
                raise TimeoutError(f"no new pixels in cell {column} within {xclients.TIMEOUT} s")
    finally:
        display.button(1, False)


def measure(client, proxy, clicks, label):
    """(start-up ms, [click ms]) of one start."""
    display = client.display
    with xclients.running(client, proxy, label, QUIET) as (window, board, startup):
        # The pointer enters the window once (the toolkit then asks about
        # the pointer devices), before the clicks are counted.
        display.move(window.x + board.x + 250, window.y + board.y + 100)
        proxy.wait_quiet(QUIET)
        proxy.mark(f"{label}: clicks")
        times = []
        for column in range(clicks):
            x, y = board.cell(column, ROW)
            display.move(window.x + x, window.y + y)
            proxy.wait_quiet(QUIET)
            times.append(press_to_pixels(display, window, board, column))
            proxy.wait_quiet(QUIET)
    return startup, times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--clicks", type=int, default=8)
    parser.add_argument("--delay-ms", type=float, default=10.0)
    args = parser.parse_args()
    programs = xclients.programs(os.path.abspath(args.build))
    if not 1 <= args.clicks <= 24:
        parser.error("--clicks: 1 to 24, one cell of the bottom row each (a 25th would end the game)")

    startups = {name: [] for name, _ in programs}
    clicks = {name: [] for name, _ in programs}
    print(f"{'run':<5} {'program':<10} {'start-up ms':>12}   clicks, ms")
    with tempfile.TemporaryDirectory(prefix="remote_x.") as out, \
            XServer("1024x768x24", tcp=True, log_dir=out) as server:
        proxy = server.proxy(args.delay_ms, tcp=True)
        for run in range(args.runs + 1):
            for name, path in programs if run % 2 == 0 else programs[::-1]:
                label = f"{name} #{run}"
                client = Client(server, name, path, proxy.tcp_name, out)
                startup, times = measure(client, proxy, args.clicks, label)
                print(f"{run if run else 'warm':<5} {name:<10} {startup:12.1f}   "
                      + " ".join(f"{t:.1f}" for t in times))
                sys.stdout.flush()
                if run:
                    startups[name].append(startup)
                    clicks[name].extend(times)
        report = proxy.report()

    print(f"\nmedians over {args.runs} runs, {args.delay_ms:g} ms each way "
          f"(a round trip {2 * args.delay_ms:g} ms)")
    for name, _ in programs:
        counted = [report[f"{name} #{run}: clicks"] for run in range(1, args.runs + 1)]
        per_click = args.runs * args.clicks
        times = sorted(clicks[name])
        print(f"{name:<10} start-up {statistics.median(startups[name]):7.1f} ms "
              f"({min(startups[name]):.0f} .. {max(startups[name]):.0f})   click "
              f"{statistics.median(times):5.1f} ms (95th percentile {times[int(0.95 * len(times))]:.1f}, "
              f"max {times[-1]:.1f}, over {2 * args.delay_ms + 5:g} ms: "
              f"{sum(t > 2 * args.delay_ms + 5 for t in times)})   "
              f"per click {sum(c['requests'] for c in counted) / per_click:.1f} requests, "
              f"{sum(c['waits'] for c in counted) / per_click:.2f} waits")
    (program, _), (baseline, _) = programs
    ratios = sorted(a / b for a, b in zip(startups[program], startups[baseline]))
    quarter = len(ratios) // 4
    print(f"start-up {program} / {baseline}: {statistics.median(ratios):.3f} "
          f"({ratios[quarter]:.3f} .. {ratios[-1 - quarter]:.3f})")
    for name, _ in programs:
        print()
        xproxy.print_text({k: v for k, v in report.items()
                           if k.startswith(f"{name} #{args.runs}:") and k.endswith(("start-up", "clicks"))},
                          sys.stdout)


if __name__ == "__main__":
    main()
