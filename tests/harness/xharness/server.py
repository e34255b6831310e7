"""A private X server: Xvfb on a display number it picks itself, a scratch
home with its own configuration and runtime folders, and, when asked for, a
window manager that manages the screen before anything else starts.

Everything a client of the session needs comes from `env()`; a test that
starts more of a desktop (another server, a bus) adds to what `env()` gives.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import display as xdisplay, error as xerror

from . import proxy as xproxy
from .display import Display

DEFAULT_SIZE = "1280x1024x24"
START_TIMEOUT = 15.0

# The window managers a session can run: the command that starts each on
# the display, and whether it needs a session bus (without one it waits
# for a bus, or leaves the screen unmanaged). Each is the manager of a
# desktop as its users meet it: openbox a small one, xfwm4 Xfce's, mutter
# GNOME's (also what frames XWayland windows in a GNOME Wayland session),
# kwin KDE Plasma's with its Breeze frame, metacity GNOME Flashback's and
# MATE's kind, icewm and fluxbox small ones that obey a client's resize
# requests.
WINDOW_MANAGERS = {
    "openbox": (["openbox"], False),
    "xfwm4": (["xfwm4", "--compositor=off"], True),
    "mutter": (["mutter", "--x11"], True),
    "kwin": (["kwin_x11"], True),
    "metacity": (["metacity"], True),
    "icewm": (["icewm"], False),
    "fluxbox": (["fluxbox"], False),
}

# What names another display or desktop session, which a client of this
# session must not reach.
FOREIGN = ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "SESSION_MANAGER", "XAUTHORITY")


def scratch_home(prefix):
    """A fresh home folder with config/ (anyone may write there, for a
    program run as another user) and runtime/ (private, as a runtime folder
    must be)."""
    home = tempfile.mkdtemp(prefix=prefix)
    os.chmod(home, 0o755)
    for sub, mode in (("config", 0o777), ("runtime", 0o700)):
        os.mkdir(os.path.join(home, sub), mode)
        os.chmod(os.path.join(home, sub), mode)
    return home


def wait_for_window_manager(display, process, name):
    """Until a window manager manages the screen of `display`. It has the
    screen once it names itself on the root window, and it manages it once
    it frames a window mapped after that: a window mapped in between can
    stay unmapped for good (1 run in 300 with openbox). `process` is the
    one that runs it, `name` what to call it in a report."""
    deadline = time.monotonic() + START_TIMEOUT
    while display.window_manager() is None or not display.window_manager_answers():
        if process.poll() is not None:
            raise RuntimeError(f"{name} ended with {process.returncode}")
        if time.monotonic() > deadline:
            raise RuntimeError(f"{name} did not take the screen")
        time.sleep(0.01)


def stop_process(process, timeout=5.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Session:
    """A session of the harness used as a context manager: start() on the
    way in, stop() on the way out, and a start that fails stops what it
    had started."""

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False


class XServer(Session):
    """Use as a context manager; on the way out everything started is
    stopped and the scratch home removed.

    size:  the screen, "WIDTHxHEIGHTxDEPTH".
    wm:    None, or one of WINDOW_MANAGERS: "openbox" (the manager of a
           small real desktop), "xfwm4", "mutter", "kwin", "metacity",
           "icewm", "fluxbox"; it has the screen before start() returns.
    tcp:   also listen on TCP (display `tcp_name`), for measuring a remote
           X connection; the server accepts connections only from this host.
    bus:   a private session bus (`bus_address`), for what a desktop offers
           over it; without one, clients are told of no bus at all.
    """

    def __init__(self, size=DEFAULT_SIZE, wm=None, tcp=False, log_dir=None, bus=False):
        if wm is not None and wm not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {wm!r}")
        self.size, self.wm_name, self.tcp = size, wm, tcp
        self.bus = bus or (wm is not None and WINDOW_MANAGERS[wm][1])
        self.log_dir = log_dir
        self.number = None
        self.home = None
        self.display = None
        self.bus_address = None
        self._xvfb = self._wm = self._bus = None
        self._logs = []
        self._proxies = []

    @property
    def name(self):
        return f":{self.number}"

    @property
    def screen(self):
        """The connection whose pictures show what a person sees."""
        return self.display

    @property
    def tcp_name(self):
        return f"127.0.0.1:{self.number}"

    def start(self):
        self.home = scratch_home("corvastin-x-")
        # A server that does not answer is replaced rather than blamed on
        # what runs in it.
        for attempt in range(3):
            if self._start_xvfb():
                break
            stop_process(self._xvfb)
        else:
            raise RuntimeError("Xvfb did not start")
        self.display = Display(self.name)
        if self.bus:
            self._start_bus()
        if self.wm_name:
            self._start_wm()

    def env(self, extra=None):
        """The environment of a client in this session: the caller's, less
        what belongs to another desktop, with this display and home, and
        `extra`."""
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN}
        env.update({"DISPLAY": self.name, "HOME": self.home,
                    "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                    "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
                    # Without an address a client would try to find or
                    # start a bus through the X server.
                    "DBUS_SESSION_BUS_ADDRESS": self.bus_address or "unix:path=/nonexistent"})
        env.update(extra or {})
        return env

    def proxy(self, delay_ms=0.0, tcp=False):
        """A proxy in front of this server that counts the X traffic through
        it and, with `delay_ms`, holds each direction back that long
        (xharness/proxy.py, in a process of its own); it runs until the
        server stops. Its clients use `name`; with `tcp` (the server needs
        tcp=True) it reaches the server over loopback TCP and its clients
        use `tcp_name`, as remote clients of a remote server, without
        shared memory."""
        if tcp and not self.tcp:
            raise ValueError("a proxy over TCP needs a server that listens on TCP")
        proxy = xproxy.ProxyProcess(self.tcp_name if tcp else self.name, tcp, delay_ms)
        self._proxies.append(proxy)
        return proxy

    def kill(self):
        """The server ends at once (SIGKILL), as one that crashes; the
        session's own connection goes with it."""
        if self.display:
            self.display.abandon()
            self.display = None
        self._xvfb.kill()
        self._xvfb.wait()

    def freeze(self):
        """The server stops answering anyone (SIGSTOP), as one that hangs;
        thaw() lets it go on. Nothing of the session may ask it meanwhile."""
        self._xvfb.send_signal(signal.SIGSTOP)

    def thaw(self):
        self._xvfb.send_signal(signal.SIGCONT)

    def state(self):
        """What a report of a failure should know of the session."""
        if self._wm is not None and self._wm.poll() is not None:
            return f"{self.wm_name} ended with {self._wm.returncode}"
        if self._xvfb is not None and self._xvfb.poll() is not None:
            return f"Xvfb ended with {self._xvfb.returncode}"
        if self._bus is not None and self._bus.poll() is not None:
            return f"dbus-daemon ended with {self._bus.returncode}"
        return "server" + (f" and {self.wm_name}" if self.wm_name else "") + " running"

    def stop(self):
        if self.display:
            self.display.close()
            self.display = None
        for proxy in self._proxies:
            proxy.stop()
        self._proxies = []
        stop_process(self._wm)
        stop_process(self._bus)
        stop_process(self._xvfb)
        self._wm = self._bus = self._xvfb = None
        self.bus_address = None
        for log in self._logs:
            log.close()
        self._logs = []
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    def _log(self, name):
        if not self.log_dir:
            return subprocess.DEVNULL
        os.makedirs(self.log_dir, exist_ok=True)
        log = open(os.path.join(self.log_dir, name), "ab")
        self._logs.append(log)
        return log

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        # -noreset: a bare server resets whenever its last client leaves,
        # and refuses a client that connects during the reset.
        listen = ["-listen", "tcp"] if self.tcp else ["-nolisten", "tcp"]
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.size, "-noreset"] + listen,
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=self._log("xvfb.log"),
            stderr=subprocess.STDOUT)
        os.close(write_fd)
        # Xvfb writes the number it chose once it accepts clients.
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number.isdigit():
            return False
        self.number = int(number)
        try:
            xdisplay.Display(self.name).close()
        except (xerror.DisplayError, ConnectionError, OSError):
            return False
        return True

    def _start_bus(self):
        read_fd, write_fd = os.pipe()
        self._bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
            pass_fds=(write_fd,), env=self.env(), cwd=self.home, stdin=subprocess.DEVNULL,
            stdout=self._log("bus.log"), stderr=subprocess.STDOUT)
        os.close(write_fd)
        # The daemon writes its address once it accepts connections.
        with os.fdopen(read_fd) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise RuntimeError(f"dbus-daemon did not start ({self._bus.poll()})")
        self.bus_address = address

    def _start_wm(self):
        command = WINDOW_MANAGERS[self.wm_name][0]
        # KWin is a Qt program: on the display, whatever the caller chose.
        self._wm = subprocess.Popen(command, env=self.env({"QT_QPA_PLATFORM": "xcb"}), cwd=self.home,
                                    stdin=subprocess.DEVNULL, stdout=self._log("wm.log"),
                                    stderr=subprocess.STDOUT)
        wait_for_window_manager(self.display, self._wm, self.wm_name)
