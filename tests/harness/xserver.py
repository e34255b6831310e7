#!/usr/bin/python3
"""Runs a command in a private X server, or a private Wayland session, and
ends with its exit status:

    xserver.py [--wm MANAGER] [--size WxHxD] [--tcp] [--bus] [--clean-env] -- COMMAND [ARGS...]
    xserver.py --weston nested|headless [--wayland-only] [--clean-env] -- COMMAND [ARGS...]

The command gets DISPLAY, and a scratch HOME, XDG_CONFIG_HOME and
XDG_RUNTIME_DIR of the session's own (see xharness/server.py); with --tcp
also CORVASTIN_TCP_DISPLAY, the same server over loopback TCP; with --bus
DBUS_SESSION_BUS_ADDRESS of a private session bus. With --weston it runs in
a weston session instead (xharness/weston.py), nested in a private X server
or headless: WAYLAND_DISPLAY, and DISPLAY of its XWayland unless
--wayland-only. With --clean-env it gets only those, PATH and LANG, as a
measurement wants it.
"""

import argparse
import contextlib
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xharness.server import DEFAULT_SIZE, WINDOW_MANAGERS, XServer  # noqa: E402
from xharness.weston import Weston  # noqa: E402

# What the session itself gives a command.
SESSION = ("DISPLAY", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
           "CORVASTIN_TCP_DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("\n\n")[1].strip())
    parser.add_argument("--wm", choices=sorted(WINDOW_MANAGERS))
    parser.add_argument("--size", default=DEFAULT_SIZE)
    parser.add_argument("--tcp", action="store_true")
    parser.add_argument("--bus", action="store_true")
    parser.add_argument("--weston", choices=["nested", "headless"])
    parser.add_argument("--wayland-only", action="store_true")
    parser.add_argument("--clean-env", action="store_true")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    if args.wayland_only and not args.weston:
        parser.error("--wayland-only needs --weston")
    with contextlib.ExitStack() as stack:
        if args.weston == "headless":
            session = stack.enter_context(Weston(xwayland=not args.wayland_only))
            env = session.env()
        else:
            server = stack.enter_context(XServer(args.size, args.wm, args.tcp, bus=args.bus))
            env = server.env({"CORVASTIN_TCP_DISPLAY": server.tcp_name} if args.tcp else {})
            if args.weston:
                env = stack.enter_context(Weston(server, xwayland=not args.wayland_only)).env()
        if args.clean_env:
            env = {k: v for k, v in env.items() if k in SESSION or k in ("PATH", "LANG")}
        child = subprocess.Popen(command, env=env)
        # A stop of the entry stops the command first, then the session.
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, lambda number, frame: child.send_signal(number))
        status = child.wait()
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
