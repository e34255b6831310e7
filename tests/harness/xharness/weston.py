"""A private Wayland session: the compositor weston with a runtime folder,
socket and home of its own, and XWayland in it for X clients, as on a
desktop that runs Wayland.

Weston runs either nested in an X server of the harness (its screen is a
window there) or headless (no screen at all). Nested, a person's mouse and
keyboard are XTest input on that outer server: weston reads them as its
seat's and passes them on, to a Wayland client or through XWayland, as a
desktop's compositor does with real devices; a picture of the outer server
shows the composited screen. Headless, there are no input devices and no
pictures; XTest keys on XWayland still reach its X clients (but any XTest
pointer move makes Xwayland 22.1.9 crash there).

Like an XServer, a session gives `env()` for its clients, `home`, `display`
(a client connection to XWayland, None without it) and `state()`, so that a
Program runs in either.
"""

import os
import re
import shutil
import socket
import subprocess
import time

from .display import Display
from .server import (FOREIGN, START_TIMEOUT, Session, scratch_home, stop_process,
                     wait_for_window_manager)

DEFAULT_SIZE = "1024x768"
SOCKET = "wayland-0"  # in the session's own runtime folder
# A plain desktop without a panel (whose launcher would take a click at its
# corner), animations (windows would fade in and out of pictures) or the
# on-screen keyboard.
_CONFIG = """\
[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff204060
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
"""
_XWAYLAND_UP = re.compile(r"xserver listening on display (:\d+)")


class Weston(Session):
    """Use as a context manager; on the way out everything started is
    stopped and the scratch home removed.

    nested_in: a running XServer to show weston's screen in, or None for a
                headless compositor.
    xwayland:  an X server for X clients in the session (DISPLAY); False
                for a session of Wayland only.
    size:      the screen, "WIDTHxHEIGHT".
    """

    def __init__(self, nested_in=None, xwayland=True, size=DEFAULT_SIZE, log_dir=None):
        self.outer, self.xwayland, self.size = nested_in, xwayland, size
        self.log_dir = log_dir
        self.home = None
        self.name = None  # XWayland's display
        self.display = None
        self._weston = None
        self._log_path = None
        self._output = None

    @property
    def screen(self):
        """The connection whose pictures show the composited screen, and
        whose XTest input is the seat's: the outer server's; None headless."""
        return self.outer.display if self.outer is not None else None

    @property
    def frames_x_windows(self):
        """Whether weston's window manager tells an X window of the frame it
        puts around it (_NET_FRAME_EXTENTS): weston 14 does, weston 10 does
        not. Until it has, a window that keeps its outer size has not the
        client size it keeps."""
        out = subprocess.run(["weston", "--version"], capture_output=True, text=True,
                             check=True).stdout
        return int(re.search(r"\d+", out).group()) >= 14

    @property
    def runtime(self):
        return os.path.join(self.home, "runtime")

    @property
    def wayland_socket(self):
        return os.path.join(self.runtime, SOCKET)

    def start(self):
        self.home = scratch_home("corvastin-wl-")
        config = os.path.join(self.home, "weston.ini")
        with open(config, "w") as f:
            f.write(_CONFIG)
        log_dir = self.log_dir or self.home
        os.makedirs(log_dir, exist_ok=True)
        self._log_path = os.path.join(log_dir, "weston.log")
        # What weston's children (XWayland, the shell's client) say.
        self._output = open(os.path.join(log_dir, "weston-output.log"), "ab")
        width, height = self.size.split("x")
        if self.outer is not None:
            backend = ["--backend=x11-backend.so", "--use-pixman"]
            env = self.outer.env({"XDG_RUNTIME_DIR": self.runtime})
        else:
            backend = ["--backend=headless-backend.so"]
            env = self._base_env({"XDG_RUNTIME_DIR": self.runtime})
        self._weston = subprocess.Popen(
            ["weston"] + backend + [f"--socket={SOCKET}", f"--width={width}", f"--height={height}",
                                    "--idle-time=0", f"--config={config}", f"--log={self._log_path}"]
            + (["--xwayland"] if self.xwayland else []),
            env=env, cwd=self.home, stdin=subprocess.DEVNULL, stdout=self._output,
            stderr=subprocess.STDOUT)
        self._wait_for_wayland()
        if self.xwayland:
            self._wait_for_xwayland()

    def _wait_for_wayland(self):
        """Until the compositor takes connections on its socket; with
        XWayland, until it names XWayland's display too."""
        deadline = time.monotonic() + START_TIMEOUT
        while not (self._answers() and (not self.xwayland or self._xwayland_named())):
            if self._weston.poll() is not None:
                raise RuntimeError(f"weston ended with {self._weston.returncode}: {self._log_tail()}")
            if time.monotonic() > deadline:
                raise RuntimeError(f"weston did not start: {self._log_tail()}")
            time.sleep(0.01)

    def _xwayland_named(self):
        found = _XWAYLAND_UP.search(self._log_tail(None))
        self.name = found.group(1) if found else None
        return found is not None

    def _answers(self):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(self.wayland_socket)
            return True
        except OSError:
            return False
        finally:
            probe.close()

    def _wait_for_xwayland(self):
        # Weston starts XWayland when its first X client connects, and then
        # its X window manager; a window mapped before the manager runs is
        # not managed. A server that never answers fails the start rather
        # than hangs it.
        previous = socket.getdefaulttimeout()
        socket.setdefaulttimeout(START_TIMEOUT)
        try:
            self.display = Display(self.name)
        finally:
            socket.setdefaulttimeout(previous)
        wait_for_window_manager(self.display, self._weston, "weston's X window manager")

    def _base_env(self, extra=None):
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN and k != "DISPLAY"}
        env.update(extra or {})
        return env

    def env(self, extra=None):
        """The environment of a client in this session, as a Wayland
        desktop gives it: WAYLAND_DISPLAY and, with XWayland, DISPLAY; the
        session's home and runtime folder; and `extra`."""
        env = self._base_env()
        env.update({"WAYLAND_DISPLAY": SOCKET, "XDG_SESSION_TYPE": "wayland", "HOME": self.home,
                    "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                    "XDG_RUNTIME_DIR": self.runtime,
                    "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})
        if self.name:
            env["DISPLAY"] = self.name
        env.update(extra or {})
        return env

    def state(self):
        """What a report of a failure should know of the session."""
        if self._weston is not None and self._weston.poll() is not None:
            return f"weston ended with {self._weston.returncode}: {self._log_tail()}"
        outer = f"; outer {self.outer.state()}" if self.outer is not None else ""
        return "weston running" + (f", XWayland {self.name}" if self.name else "") + outer

    def _log_tail(self, size=1500):
        try:
            with open(self._log_path, errors="replace") as f:
                text = f.read()
        except OSError:
            return ""
        return text if size is None else text[-size:]

    def stop(self):
        if self.display:
            self.display.close()
            self.display = None
        stop_process(self._weston)
        self._weston = None
        if self._output:
            self._output.close()
            self._output = None
        self.name = None
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None
