"""End-to-end cases: plain functions of a case file, marked with @case,
each run on its own by `run.py` in a fresh server, so that ctest lists and
names every case by itself. The decorator must be written `@case` or
`@case(...)`: run.py finds the cases by reading the file.

    @case(wm="openbox")
    def closes_with_alt_f4(p):        # p: the Program, not started yet
        p.start()
        p.display.key("alt+F4", p.main())
        assert p.finish() == 0

A case fails by raising (assert); the runner then keeps a screenshot and
names the program's output.
"""

import contextlib
import glob
import importlib.util
import os
import sys
import time
import traceback

from .program import Program, TIMEOUT
from .server import DEFAULT_SIZE, XServer
from .weston import Weston

NOBODY = 65534


def case(wm=None, size=DEFAULT_SIZE, unprivileged=False, server=True, timeout=TIMEOUT, bus=False,
         weston=None):
    """Marks a case. wm: the window manager to run ("openbox") or None;
    unprivileged: run the program as nobody when the tests run as root;
    server: False for a case that starts the program without any display;
    timeout: the deadline of each of its waits; bus: a private session bus
    in the session (for the accessibility client, say); weston: run the
    program in a Wayland session with XWayland instead, "nested" in an X
    server of `size` (whose XTest input is the seat's: `p.server.outer`) or
    "headless"."""
    if weston not in (None, "nested", "headless"):
        raise ValueError(f"unknown weston session {weston!r}")

    def mark(function):
        function.x_case = dict(wm=wm, size=size, unprivileged=unprivileged, server=server,
                               timeout=timeout, bus=bus, weston=weston)
        return function
    return mark


def _session(stack, options, out):
    """The session a case's program runs in, entered on `stack`."""
    if options["weston"] == "headless":
        return stack.enter_context(Weston(log_dir=out))
    server = stack.enter_context(XServer(options["size"], options["wm"], log_dir=out,
                                         bus=options["bus"]))
    if options["weston"] == "nested":
        return stack.enter_context(Weston(server, log_dir=out))
    return server


def _load(path):
    found = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(path))[0], path)
    module = importlib.util.module_from_spec(found)
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    found.loader.exec_module(module)
    return module


def run_case(path, name, binary, out):
    """Runs one case; 0 when it passed, 1 when it failed."""
    function = getattr(_load(path), name)
    options = function.x_case
    # What an earlier run left would mix with this run's pictures and logs.
    for old in glob.glob(os.path.join(out, "[0-9][0-9]-*.png")) + glob.glob(os.path.join(out, "*.log")):
        os.remove(old)
    user = NOBODY if options["unprivileged"] and os.geteuid() == 0 else None
    started = time.monotonic()
    program = None
    try:
        if not options["server"]:
            function(Program(None, binary, out, timeout=options["timeout"]))
        else:
            with contextlib.ExitStack() as stack:
                session = _session(stack, options, out)
                program = Program(session, binary, out, user=user, timeout=options["timeout"])
                try:
                    function(program)
                except BaseException:
                    try:
                        print(f"screenshot at the failure: {program.shot('at-failure')}")
                    except Exception as error:  # the server may be what failed
                        print(f"no screenshot at the failure: {error}")
                    raise
                finally:
                    program.stop()
    except Exception:
        traceback.print_exc()
        if program is not None and os.path.exists(program.log):
            print(f"program output ({program.log}):\n{program.output()[-4000:]}")
        print(f"FAIL {name} ({time.monotonic() - started:.1f} s)")
        return 1
    print(f"ok {name} ({time.monotonic() - started:.1f} s)")
    return 0
