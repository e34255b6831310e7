"""A client connection to an X server, as a person at its screen would use
it: it finds the top-level windows, reads their pixels, and moves the mouse
and presses keys through the server's test extension (XTest), so that
programs get exactly what a real mouse and keyboard would send them.

Coordinates are screen pixels. A window's geometry is that of its client
area, without a window manager's frame; `frame_extents` gives the frame.
"""

import select
import shlex
import time

from Xlib import X, XK, Xatom, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib.protocol import display as xprotocol, event as xevent

from .picture import Picture

_MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}
# Characters whose key names are not the characters themselves.
_KEY_NAMES = {" ": "space", "/": "slash", ".": "period", "-": "minus", "_": "underscore",
              "~": "asciitilde", ":": "colon", ",": "comma", "+": "plus", "=": "equal",
              "'": "apostrophe", "\n": "Return", "\t": "Tab"}
_WM_STATE_NORMAL, _WM_STATE_ICONIC = 1, 3
FOCUS_TIMEOUT = 10.0


def _own_tables(init):
    """python-xlib keeps a connection's extension opcodes, event and error
    codes in tables of its class, shared by every connection of the
    process; two servers with other extensions (Xvfb and XWayland) then mix
    theirs up, and XTest input may go out under another server's opcode.
    Each connection gets tables of its own."""
    def __init__(self, *args, **kwargs):
        self.extension_major_opcodes = {}
        self.error_classes = xerror.xerror_class.copy()
        self.event_classes = xevent.event_class.copy()
        init(self, *args, **kwargs)
    return __init__


if not getattr(xprotocol.Display, "_own_tables", False):
    xprotocol.Display.__init__ = _own_tables(xprotocol.Display.__init__)
    xprotocol.Display._own_tables = True


class Window:
    """A viewable top-level window: id, title, client geometry on the screen,
    pid (None when it names none), whether it is override-redirect (menus,
    tool tips), its first window type ("_NET_WM_WINDOW_TYPE_DIALOG" and the
    like, "" for none) and whether it is modal (_NET_WM_STATE_MODAL, which
    the toolkit sets before it maps the window)."""

    def __init__(self, wid, name, x, y, width, height, popup, type_="", pid=None, modal=False):
        self.id, self.name, self.popup, self.type, self.pid = wid, name, popup, type_, pid
        self.modal = modal
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"<0x{self.id:x} {self.name!r} {self.width}x{self.height}+{self.x}+{self.y}>"

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def contains(self, x, y):
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2


class StartupMessages:
    """What a desktop's launcher hears of startup notification on the
    server: each message goes to the root window's PropertyChange listeners
    as a run of ClientMessages of 20 bytes, the first typed
    _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, up to a NUL. A
    connection of its own, listening from the moment it is made; read()
    gives the messages complete so far, each (kind, {key: value}), such as
    ("remove", {"ID": "…"})."""

    def __init__(self, name):
        self._d = xdisplay.Display(name)
        self._d.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
        self._begin = self._d.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self._more = self._d.intern_atom("_NET_STARTUP_INFO")
        self._d.sync()
        self._partial = {}
        self.messages = []

    def close(self):
        self._d.close()

    @staticmethod
    def _parse(text):
        kind, _, rest = text.partition(":")
        # Values may be quoted, with backslash escapes, as in a shell.
        pairs = (word.partition("=") for word in shlex.split(rest))
        return kind, {key: value for key, _, value in pairs}

    def read(self):
        while self._d.pending_events():
            event = self._d.next_event()
            if event.type != X.ClientMessage or event.client_type not in (self._begin, self._more):
                continue
            form, data = event.data
            if form != 8:
                continue
            sender = event.window.id
            if event.client_type == self._begin:
                self._partial[sender] = b""
            elif sender not in self._partial:
                continue  # the rest of a message begun before we listened
            self._partial[sender] += bytes(data)
            if b"\0" in self._partial[sender]:
                text = self._partial.pop(sender).split(b"\0", 1)[0]
                self.messages.append(self._parse(text.decode("utf-8", "replace")))
        return list(self.messages)


class Display:
    def __init__(self, name):
        self.name = name
        self._d = xdisplay.Display(name)
        # Windows vanish between listing them and asking about them, and a
        # request without a reply reports that later: expected, not fatal.
        self._d.set_error_handler(lambda error, request: None)
        self._root = self._d.screen().root
        self._atoms = {}

    def close(self):
        if self._d is not None:
            self._d.close()
            self._d = None

    def abandon(self):
        """Lets go of a connection whose server is going away, without the
        goodbye that close() sends."""
        if self._d is not None:
            self._d.display.socket.close()
            self._d = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._d.intern_atom(name)
        return self._atoms[name]

    def _window(self, wid):
        return self._d.create_resource_object("window", wid)

    def _property(self, wid, name, kind=X.AnyPropertyType):
        try:
            prop = self._window(wid).get_full_property(self.atom(name), kind)
        except xerror.XError:
            return None
        return None if prop is None else prop.value

    def _text(self, wid, name):
        value = self._property(wid, name)
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def _atoms_of(self, wid, name):
        return [self._d.get_atom_name(a) for a in self._property(wid, name, Xatom.ATOM) or []]

    # Windows ----------------------------------------------------------------

    def window_manager(self):
        """The running window manager's name, None without one."""
        check = self._property(self._root.id, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW)
        if not check:
            return None
        return self._text(check[0], "_NET_WM_NAME") or "unnamed"

    def window_manager_answers(self, wait=0.1):
        """True once a window manager frames a window that is mapped now:
        a manager names itself before it has started to take requests, and
        one that came too early can be lost."""
        probe = self._root.create_window(0, 0, 16, 16, 0, X.CopyFromParent)
        try:
            probe.set_wm_name("window manager probe")
            probe.map()
            self._d.sync()
            deadline = time.monotonic() + wait
            while time.monotonic() < deadline:
                if self._property(probe.id, "WM_STATE") is not None:
                    return True
                time.sleep(0.01)
            return False
        finally:
            probe.destroy()
            self._d.sync()

    def _client_of(self, wid, depth=3):
        """The client window inside a manager's frame: the one with WM_STATE."""
        if self._property(wid, "WM_STATE") is not None:
            return wid
        if depth == 0:
            return None
        try:
            children = self._window(wid).query_tree().children
        except xerror.XError:
            return None
        for child in children:
            found = self._client_of(child.id, depth - 1)
            if found is not None:
                return found
        return None

    def top_levels(self, pid=None):
        """Viewable top-level windows, bottom to top of the stacking order;
        with `pid`, those of that process (a popup that names no process
        counts as well)."""
        self._d.sync()
        found = []
        for child in self._root.query_tree().children:
            try:
                attrs = child.get_attributes()
                if attrs.map_state != X.IsViewable:
                    continue
                # Some managers (icewm) make their frames override-redirect:
                # a window with a client inside is a frame all the same.
                client = self._client_of(child.id)
                popup = bool(attrs.override_redirect) and client is None
                wid = client or child.id
                owner = self._property(wid, "_NET_WM_PID", Xatom.CARDINAL)
                owner = owner[0] if owner else None
                geometry = self._window(wid).get_geometry()
                origin = self._window(wid).translate_coords(self._root, 0, 0)
            except xerror.XError:
                continue
            if pid is not None and owner != pid:
                if owner is not None or not popup:
                    continue
                if geometry.width <= 1 or geometry.height <= 1:
                    continue  # the manager's and toolkit's helper windows
            name = self._text(wid, "_NET_WM_NAME")
            if name is None:
                name = self._text(wid, "WM_NAME") or ""
            types = self._atoms_of(wid, "_NET_WM_WINDOW_TYPE")
            modal = "_NET_WM_STATE_MODAL" in self._atoms_of(wid, "_NET_WM_STATE")
            found.append(Window(wid, name, -origin.x, -origin.y, geometry.width, geometry.height,
                                popup, types[0] if types else "", owner, modal))
        return found

    def frame_extents(self, window):
        """(left, right, top, bottom) of the manager's frame, 0s without one."""
        extents = self._property(window.id, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        return tuple(extents) if extents and len(extents) == 4 else (0, 0, 0, 0)

    def outer(self, window):
        """(x, y, width, height) of the window with its frame."""
        left, right, top, bottom = self.frame_extents(window)
        return (window.x - left, window.y - top, window.width + left + right,
                window.height + top + bottom)

    def allowed_actions(self, window):
        """What the manager lets a user do with the window:
        "_NET_WM_ACTION_MAXIMIZE_HORZ" and the like."""
        return self._atoms_of(window.id, "_NET_WM_ALLOWED_ACTIONS")

    def size_hints(self, window):
        """The minimum and the maximum size the client asks for, each
        (width, height) or None."""
        hints = self._window(window.id).get_wm_normal_hints()
        if hints is None:
            return None, None
        least = (hints.min_width, hints.min_height) if hints.flags & 16 else None  # PMinSize
        most = (hints.max_width, hints.max_height) if hints.flags & 32 else None  # PMaxSize
        return least, most

    def frame_parts(self, window):
        """The manager's frame windows around `window`, each (x, y, width,
        height) on the screen: what a person sees as its title bar and
        buttons."""
        frame = window.id
        while True:
            tree = self._window(frame).query_tree()
            if tree.parent.id == self._root.id:
                break
            frame = tree.parent.id
        parts = []

        def walk(wid):
            for child in self._window(wid).query_tree().children:
                if child.id == window.id:
                    continue
                if child.get_attributes().map_state == X.IsViewable:
                    geometry = child.get_geometry()
                    origin = child.translate_coords(self._root, 0, 0)
                    parts.append((-origin.x, -origin.y, geometry.width, geometry.height))
                    walk(child.id)

        walk(frame)
        return parts

    def client_pids(self):
        """The process ids of the server's clients on this machine, as the
        server itself knows them (X-Resource): which programs are its
        clients, windows or not."""
        from Xlib.ext import res
        # Asked for the local process ids of every client, the server
        # answers with those alone.
        reply = self._d.res_query_client_ids([{"client": 0, "mask": res.LocalClientPIDMask}])
        return {pid for found in reply.ids for pid in found.value}

    def startup_messages(self):
        """A listener for startup notification (StartupMessages) on this
        server, from now on."""
        return StartupMessages(self.name)

    def focused(self):
        """The id of the window that has the keyboard focus."""
        focus = self._d.get_input_focus().focus
        return getattr(focus, "id", 0)  # PointerRoot and None are numbers

    # Acting on windows, as a person or a desktop does --------------------------

    def _client_message(self, window, type_name, data):
        from Xlib.protocol import event
        message = event.ClientMessage(window=self._window(window.id), client_type=self.atom(type_name),
                                      data=(32, (list(data) + [0] * 5)[:5]))
        self._root.send_event(message, event_mask=X.SubstructureRedirectMask
                              | X.SubstructureNotifyMask)
        self._d.sync()

    def focus(self, window):
        """The keyboard to `window`: through the manager when there is one,
        as a task bar asks for it, else directly, as a manager would give it
        on a click. Waits (briefly) until the focus is there."""
        if self.window_manager():
            self._client_message(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
        else:
            try:
                self._window(window.id).set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
            except xerror.XError:
                return
            self._d.sync()
        deadline = time.monotonic() + FOCUS_TIMEOUT
        while self.focused() != window.id and time.monotonic() < deadline:
            time.sleep(0.01)

    def iconify(self, window):
        """Minimizes the window: through the manager as its minimize button
        does, or, without one, as a manager would (WM_STATE and unmap)."""
        if self.window_manager():
            self._client_message(window, "WM_CHANGE_STATE", [_WM_STATE_ICONIC])
            return
        self._wm_state(window, _WM_STATE_ICONIC)
        self._window(window.id).unmap()
        self._d.sync()

    def restore(self, window):
        if self.window_manager():
            self._client_message(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
            return
        self._wm_state(window, _WM_STATE_NORMAL)
        self._window(window.id).map()
        self._d.sync()

    def resize_request(self, window, width, height, timeout=5.0):
        """Asks the manager to give `window` that client size, as a pager
        does (_NET_MOVERESIZE_WINDOW). The client sizes the window had,
        from the request on, once it has had another than its own (or, by
        the deadline, only its own: a manager that refused)."""
        watcher = xdisplay.Display(self.name)
        try:
            client = watcher.create_resource_object("window", window.id)
            client.change_attributes(event_mask=X.StructureNotifyMask)
            watcher.sync()
            # Gravity from the hints, width and height given, from a pager.
            self._client_message(window, "_NET_MOVERESIZE_WINDOW",
                                 [(1 << 10) | (1 << 11) | (2 << 12), 0, 0, width, height])
            sizes = []
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while watcher.pending_events():
                    event = watcher.next_event()
                    if event.type == X.ConfigureNotify and event.window.id == window.id:
                        sizes.append((event.width, event.height))
                if any(size != (window.width, window.height) for size in sizes):
                    break
                # Until the server sends the next event, or the deadline.
                select.select([watcher.fileno()], [], [], max(0.0, deadline - time.monotonic()))
            return sizes
        finally:
            watcher.close()

    def kill_client(self, window):
        """What `xkill -id` does: the server closes the connection of the
        client that made `window`."""
        self._window(window.id).kill_client()
        self._d.sync()

    def destroy(self, window):
        """Destroys `window` from this connection, as another client may."""
        self._window(window.id).destroy()
        self._d.sync()

    def _wm_state(self, window, state):
        atom = self.atom("WM_STATE")
        self._window(window.id).change_property(atom, atom, 32, [state, 0])

    # Pictures ---------------------------------------------------------------

    def picture(self, window=None, area=None):
        """The pixels of `window` (its client area), or of the whole screen;
        with `area` (x, y, width, height), of that part of it only, which
        costs the server and this connection that much less."""
        target = self._root if window is None else self._window(window.id)
        if area is None:
            geometry = target.get_geometry()
            area = (0, 0, geometry.width, geometry.height)
        x, y, width, height = area
        image = target.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Picture(width, height, image.data)

    # Input, through XTest ----------------------------------------------------
    # Sent without waiting for the server: whatever this connection asks
    # next is answered after the input has been handled by the server.

    def move(self, x, y):
        xtest.fake_input(self._d, X.MotionNotify, x=int(x), y=int(y))
        self._d.flush()

    def button(self, number, down):
        xtest.fake_input(self._d, X.ButtonPress if down else X.ButtonRelease, number)
        self._d.flush()

    def click(self, x, y, number=1, count=1, gap=0.04, hold=0.01):
        """A click as a hand makes it, the button held down a moment: a
        press and release in the same instant can go astray while a window
        manager is handing the focus over."""
        self.move(x, y)
        for i in range(count):
            if i:
                time.sleep(gap)
            self.button(number, True)
            time.sleep(hold)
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
        keysym = XK.string_to_keysym(_MODIFIERS.get(name, name))
        code = self._d.keysym_to_keycode(keysym) if keysym else 0
        if not code:
            raise ValueError(f"no key for {name!r}")
        return code

    def key(self, combo, window=None):
        """Presses and releases a combination of key names joined by "+",
        such as "ctrl+n", "alt+F4", "Escape"; with `window`, gives it the
        keyboard first."""
        if window is not None:
            self.focus(window)
        codes = [self._keycode(name) for name in combo.split("+")]
        for code in codes:
            xtest.fake_input(self._d, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self._d, X.KeyRelease, code)
        self._d.flush()

    def type_text(self, text, window=None):
        """Types `text` key by key, with Shift where the keyboard needs it."""
        if window is not None:
            self.focus(window)
        for ch in text:
            keysym = XK.string_to_keysym(_KEY_NAMES.get(ch, ch))
            if not keysym and ord(ch) < 256:
                keysym = ord(ch)  # Latin-1 keysyms are the code points
            # Index 0 of a key is its plain symbol, 1 its shifted one.
            places = sorted((index, code) for code, index in self._d.keysym_to_keycodes(keysym)
                            if index < 2) if keysym else []
            if not places:
                raise ValueError(f"no key types {ch!r}")
            index, code = places[0]
            shift = index == 1
            if shift:
                xtest.fake_input(self._d, X.KeyPress, self._keycode("shift"))
            xtest.fake_input(self._d, X.KeyPress, code)
            xtest.fake_input(self._d, X.KeyRelease, code)
            if shift:
                xtest.fake_input(self._d, X.KeyRelease, self._keycode("shift"))
            self._d.flush()
