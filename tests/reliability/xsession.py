"""A private X server (Xvfb) with the program running in it, and a hand on its
mouse and keyboard (XTest) and eyes on its windows, through libX11 itself.

Coordinates are screen pixels unless a method says otherwise. There is no
window manager: a top-level window's geometry is its frame, and "minimize"
is done here the way a window manager would do it (WM_STATE and unmap).
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import tempfile
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))

_c = ctypes
_x11.XOpenDisplay.restype = _c.c_void_p
_x11.XOpenDisplay.argtypes = [_c.c_char_p]
_x11.XCloseDisplay.argtypes = [_c.c_void_p]
_x11.XDefaultRootWindow.restype = _c.c_ulong
_x11.XDefaultRootWindow.argtypes = [_c.c_void_p]
_x11.XInternAtom.restype = _c.c_ulong
_x11.XInternAtom.argtypes = [_c.c_void_p, _c.c_char_p, _c.c_int]
_x11.XQueryTree.argtypes = [_c.c_void_p, _c.c_ulong, _c.POINTER(_c.c_ulong), _c.POINTER(_c.c_ulong),
                            _c.POINTER(_c.POINTER(_c.c_ulong)), _c.POINTER(_c.c_uint)]
_x11.XFree.argtypes = [_c.c_void_p]
_x11.XGetWindowProperty.argtypes = [_c.c_void_p, _c.c_ulong, _c.c_ulong, _c.c_long, _c.c_long, _c.c_int,
                                    _c.c_ulong, _c.POINTER(_c.c_ulong), _c.POINTER(_c.c_int),
                                    _c.POINTER(_c.c_ulong), _c.POINTER(_c.c_ulong),
                                    _c.POINTER(_c.c_void_p)]
_x11.XTranslateCoordinates.argtypes = [_c.c_void_p, _c.c_ulong, _c.c_ulong, _c.c_int, _c.c_int,
                                       _c.POINTER(_c.c_int), _c.POINTER(_c.c_int), _c.POINTER(_c.c_ulong)]
_x11.XKeysymToKeycode.restype = _c.c_ubyte
_x11.XKeysymToKeycode.argtypes = [_c.c_void_p, _c.c_ulong]
_x11.XStringToKeysym.restype = _c.c_ulong
_x11.XStringToKeysym.argtypes = [_c.c_char_p]
_x11.XSync.argtypes = [_c.c_void_p, _c.c_int]
_x11.XFlush.argtypes = [_c.c_void_p]
_x11.XGetImage.restype = _c.c_void_p
_x11.XGetImage.argtypes = [_c.c_void_p, _c.c_ulong, _c.c_int, _c.c_int, _c.c_uint, _c.c_uint,
                           _c.c_ulong, _c.c_int]
_x11.XUnmapWindow.argtypes = [_c.c_void_p, _c.c_ulong]
_x11.XMapWindow.argtypes = [_c.c_void_p, _c.c_ulong]
_x11.XChangeProperty.argtypes = [_c.c_void_p, _c.c_ulong, _c.c_ulong, _c.c_ulong, _c.c_int, _c.c_int,
                                 _c.c_void_p, _c.c_int]
_x11.XSetErrorHandler.restype = _c.c_void_p
_x11.XGetAtomName.restype = _c.c_void_p
_x11.XGetAtomName.argtypes = [_c.c_void_p, _c.c_ulong]
_x11.XSetInputFocus.argtypes = [_c.c_void_p, _c.c_ulong, _c.c_int, _c.c_ulong]
_xtst.XTestFakeMotionEvent.argtypes = [_c.c_void_p, _c.c_int, _c.c_int, _c.c_int, _c.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [_c.c_void_p, _c.c_uint, _c.c_int, _c.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [_c.c_void_p, _c.c_uint, _c.c_int, _c.c_ulong]


class _XWindowAttributes(_c.Structure):
    _fields_ = [("x", _c.c_int), ("y", _c.c_int), ("width", _c.c_int), ("height", _c.c_int),
                ("border_width", _c.c_int), ("depth", _c.c_int), ("visual", _c.c_void_p),
                ("root", _c.c_ulong), ("class_", _c.c_int), ("bit_gravity", _c.c_int),
                ("win_gravity", _c.c_int), ("backing_store", _c.c_int),
                ("backing_planes", _c.c_ulong), ("backing_pixel", _c.c_ulong),
                ("save_under", _c.c_int), ("colormap", _c.c_ulong), ("map_installed", _c.c_int),
                ("map_state", _c.c_int), ("all_event_masks", _c.c_long),
                ("your_event_mask", _c.c_long), ("do_not_propagate_mask", _c.c_long),
                ("override_redirect", _c.c_int), ("screen", _c.c_void_p)]


class _XImage(_c.Structure):
    _fields_ = [("width", _c.c_int), ("height", _c.c_int), ("xoffset", _c.c_int),
                ("format", _c.c_int), ("data", _c.c_void_p), ("byte_order", _c.c_int),
                ("bitmap_unit", _c.c_int), ("bitmap_bit_order", _c.c_int),
                ("bitmap_pad", _c.c_int), ("depth", _c.c_int), ("bytes_per_line", _c.c_int),
                ("bits_per_pixel", _c.c_int), ("red_mask", _c.c_ulong),
                ("green_mask", _c.c_ulong), ("blue_mask", _c.c_ulong), ("obdata", _c.c_void_p),
                ("destroy_image", _c.CFUNCTYPE(_c.c_int, _c.c_void_p))]


_x11.XGetWindowAttributes.argtypes = [_c.c_void_p, _c.c_ulong, _c.POINTER(_XWindowAttributes)]

# Windows vanish between listing them and asking about them; such errors are
# expected and must not end the harness (Xlib's default handler exits).
_ERROR_HANDLER = _c.CFUNCTYPE(_c.c_int, _c.c_void_p, _c.c_void_p)(lambda d, e: 0)
_x11.XSetErrorHandler(_ERROR_HANDLER)

IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class Window:
    """A viewable top-level window: id, title, geometry on the screen,
    whether it is an override-redirect one (menus, tool tips), and its first
    window type ("_NET_WM_WINDOW_TYPE_DIALOG" and the like, "" for none)."""

    def __init__(self, wid, name, x, y, width, height, popup, type_=""):
        self.id, self.name, self.popup, self.type = wid, name, popup, type_
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"<0x{self.id:x} {self.name!r} {self.width}x{self.height}+{self.x}+{self.y}>"

    def contains(self, x, y):
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height


class Display:
    """A client connection: lists windows, takes pictures, fakes input."""

    def __init__(self, name):
        self._dpy = _x11.XOpenDisplay(name.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open X display {name}")
        self._root = _x11.XDefaultRootWindow(self._dpy)
        self._atoms = {}

    def close(self):
        if self._dpy:
            _x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def _atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = _x11.XInternAtom(self._dpy, name.encode(), 0)
        return self._atoms[name]

    def _property(self, wid, name, kind):
        actual_type, fmt = _c.c_ulong(), _c.c_int()
        count, after, data = _c.c_ulong(), _c.c_ulong(), _c.c_void_p()
        if _x11.XGetWindowProperty(self._dpy, wid, self._atom(name), 0, 4096, 0, 0,
                                   _c.byref(actual_type), _c.byref(fmt), _c.byref(count),
                                   _c.byref(after), _c.byref(data)) != 0 or not data:
            return None
        try:
            if kind == "cardinal":
                return _c.cast(data, _c.POINTER(_c.c_ulong))[0] if count.value else None
            if kind == "atom":
                if not count.value:
                    return ""
                name = _x11.XGetAtomName(self._dpy, _c.cast(data, _c.POINTER(_c.c_ulong))[0])
                try:
                    return _c.string_at(name).decode()
                finally:
                    _x11.XFree(name)
            return _c.string_at(data, count.value).decode("utf-8", "replace")
        finally:
            _x11.XFree(data)

    def top_levels(self, pid=None):
        """Viewable top-level windows, bottom to top of the stacking order,
        of process `pid` (when given; popups carry no pid and always count)."""
        root, parent = _c.c_ulong(), _c.c_ulong()
        children, count = _c.POINTER(_c.c_ulong)(), _c.c_uint()
        _x11.XSync(self._dpy, 0)
        if not _x11.XQueryTree(self._dpy, self._root, _c.byref(root), _c.byref(parent),
                               _c.byref(children), _c.byref(count)):
            return []
        ids = [children[i] for i in range(count.value)]
        if children:
            _x11.XFree(children)
        found = []
        for wid in ids:
            attrs = _XWindowAttributes()
            if not _x11.XGetWindowAttributes(self._dpy, wid, _c.byref(attrs)):
                continue
            if attrs.map_state != IS_VIEWABLE:
                continue
            owner = self._property(wid, "_NET_WM_PID", "cardinal")
            if pid is not None and owner is not None and owner != pid:
                continue
            if pid is not None and owner is None and not attrs.override_redirect:
                continue
            name = self._property(wid, "_NET_WM_NAME", "text")
            if name is None:
                name = self._property(wid, "WM_NAME", "text") or ""
            found.append(Window(wid, name, attrs.x, attrs.y, attrs.width, attrs.height,
                                bool(attrs.override_redirect),
                                self._property(wid, "_NET_WM_WINDOW_TYPE", "atom") or ""))
        return found

    def picture(self, window):
        """The window's pixels as (width, height, bytes of BGRX rows)."""
        img = _x11.XGetImage(self._dpy, window.id, 0, 0, window.width, window.height,
                             ALL_PLANES, Z_PIXMAP)
        if not img:
            raise RuntimeError(f"cannot read the pixels of {window}")
        image = _XImage.from_address(img)
        try:
            rows = [_c.string_at(image.data + y * image.bytes_per_line, image.width * 4)
                    for y in range(image.height)]
            return image.width, image.height, b"".join(rows)
        finally:
            image.destroy_image(img)

    # Minimizing and restoring as a window manager does it: the state
    # property that the toolkit reads, and the window unmapped or mapped.
    def iconify(self, window):
        self._wm_state(window, 3)
        _x11.XUnmapWindow(self._dpy, window.id)
        _x11.XSync(self._dpy, 0)

    def restore(self, window):
        self._wm_state(window, 1)
        _x11.XMapWindow(self._dpy, window.id)
        _x11.XSync(self._dpy, 0)

    def _wm_state(self, window, state):
        data = (_c.c_ulong * 2)(state, 0)
        atom = self._atom("WM_STATE")
        _x11.XChangeProperty(self._dpy, window.id, atom, atom, 32, 0, data, 2)

    def focus(self, window):
        """The keyboard to `window`, as a window manager gives it on a click:
        without one, keys go wherever the pointer happens to be."""
        _x11.XSetInputFocus(self._dpy, window.id, 1, 0)  # RevertToPointerRoot, CurrentTime
        _x11.XSync(self._dpy, 0)
        time.sleep(0.05)

    # Input, through XTest: what the X server gets from a real mouse and
    # keyboard.
    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self._dpy, -1, int(x), int(y), 0)
        _x11.XFlush(self._dpy)

    def button(self, number, down):
        _xtst.XTestFakeButtonEvent(self._dpy, number, 1 if down else 0, 0)
        _x11.XFlush(self._dpy)

    def click(self, x, y, number=1, count=1, gap=0.04):
        self.move(x, y)
        for i in range(count):
            if i:
                time.sleep(gap)
            self.button(number, True)
            self.button(number, False)

    def drag(self, start, end, steps=12, pause=0.02):
        self.move(*start)
        time.sleep(pause)
        self.button(1, True)
        for i in range(1, steps + 1):
            time.sleep(pause)
            self.move(start[0] + (end[0] - start[0]) * i // steps,
                      start[1] + (end[1] - start[1]) * i // steps)
        time.sleep(pause)
        self.button(1, False)

    def _keycode(self, name):
        code = _x11.XKeysymToKeycode(self._dpy, _x11.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError(f"no key for {name}")
        return code

    def key(self, combo):
        """Press and release a combination such as "ctrl+Insert", "Escape"."""
        aliases = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
        names = [aliases.get(part, part) for part in combo.split("+")]
        codes = [self._keycode(name) for name in names]
        for code in codes:
            _xtst.XTestFakeKeyEvent(self._dpy, code, 1, 0)
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(self._dpy, code, 0, 0)
        _x11.XFlush(self._dpy)

    def type_text(self, text):
        for ch in text:
            name = {"/": "slash", ".": "period", "-": "minus", "_": "underscore",
                    " ": "space"}.get(ch, ch)
            self.key(("shift+" if ch == "_" else "") + name)


class Session:
    """Xvfb on a free display, a scratch home and settings folder, and the
    program started in it. Use as a context manager; everything started is
    stopped on the way out."""

    def __init__(self, binary, args=(), env=None, user=None, size="1280x1024x24"):
        self.binary, self.args, self.user = binary, list(args), user
        self.extra_env = env or {}
        self.size = size
        self.xvfb = self.program = self.display = None
        self.home = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="corvastin-x-")
        os.chmod(self.home, 0o777)
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.size, "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display_name = ":" + number
        self.display = Display(self.display_name)
        return self

    def env(self):
        env = dict(os.environ)
        # Qt's own texts follow the locale, and the checks answer Qt's
        # questions by their English mnemonics (y for Yes): C.UTF-8, which
        # the caller's LANGUAGE, LC_ALL or LC_MESSAGES would outweigh.
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER",
                     "LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        env.update({"DISPLAY": self.display_name, "HOME": self.home,
                    "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                    "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
                    "LANG": "C.UTF-8"})
        env.update(self.extra_env)
        return env

    def as_user(self, command):
        """`command` run as the session's user (an unprivileged uid when set),
        so that file permissions hold even when the tests run as root."""
        if self.user is None:
            return command
        return ["setpriv", f"--reuid={self.user}", f"--regid={self.user}", "--clear-groups",
                "--"] + command

    def start(self, wrapper=(), cwd=None):
        for sub in ("config", "runtime"):
            path = os.path.join(self.home, sub)
            os.makedirs(path, exist_ok=True)
            os.chmod(path, 0o700 if sub == "runtime" else 0o777)
            if self.user is not None:
                os.chown(path, self.user, self.user)
        self.program = subprocess.Popen(
            self.as_user(list(wrapper) + [self.binary] + self.args), env=self.env(),
            cwd=cwd or self.home, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return self.program

    def windows(self):
        # setpriv and valgrind run the program in their own process, so its
        # pid is the one of the process started here.
        return self.display.top_levels(self.program.pid)

    def wait_for(self, predicate, timeout=10.0, what="a window"):
        """The first window for which `predicate` holds, waiting for it."""
        deadline = time.monotonic() + timeout
        while True:
            for window in reversed(self.windows()):
                if predicate(window):
                    return window
            if self.program.poll() is not None:
                raise RuntimeError(f"the program ended (exit {self.program.returncode}) "
                                   f"while waiting for {what}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"no {what} within {timeout} s; windows: {self.windows()}")
            time.sleep(0.02)

    def press_until(self, window, combo, predicate, what, timeout=20.0, tries=4):
        """`combo` to `window` until a window for which `predicate` holds
        comes up, which it returns. A key sent just after start-up can meet a
        window that the toolkit has not made active yet, whose shortcuts then
        do nothing; a key that was not lost opens the window, and a repeat
        goes to that window instead, where these keys do nothing."""
        for attempt in range(tries):
            self.display.focus(window)
            self.display.key(combo)
            try:
                return self.wait_for(predicate, timeout / tries, what)
            except TimeoutError:
                if attempt == tries - 1:
                    raise
        return None

    def wait_gone(self, predicate, timeout=10.0, what="a window"):
        deadline = time.monotonic() + timeout
        while any(predicate(w) for w in self.windows()):
            if time.monotonic() > deadline:
                raise TimeoutError(f"{what} still open after {timeout} s")
            time.sleep(0.02)

    def finish(self, timeout=30.0):
        """Waits for the program's end: (exit code, stdout, stderr)."""
        out, err = self.program.communicate(timeout=timeout)
        return self.program.returncode, out.decode(errors="replace"), err.decode(errors="replace")

    def __exit__(self, *exc):
        if self.program and self.program.poll() is None:
            self.program.send_signal(signal.SIGKILL)
            self.program.wait()
        if self.display:
            self.display.close()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
        return False
