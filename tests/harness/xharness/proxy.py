#!/usr/bin/python3
"""A counting and delaying proxy for the X11 protocol.

    tests/harness/xharness/proxy.py --upstream :N [--display M] [--tcp]
                                [--delay-ms D] [--control FIFO] [--json]

listens as X display :M (the Unix socket /tmp/.X11-unix/XM, and with --tcp
also 127.0.0.1:6000+M) and forwards every connection to the display :N (or
HOST:N over TCP). Clients of :M see the upstream server as it is; the proxy
only reads the byte stream as it passes, and with --delay-ms holds each
direction back by D ms (so a round trip costs 2 D more), keeping the order.

What it counts, per phase: connections; requests by name (core requests by
opcode, extension requests as EXTENSION.minor, with the extension's name
learned from the QueryExtension replies it sees); replies, which are the
requests that needed an answer; waits, the replies the client sent nothing
after its request before they came (so it was most likely blocked on them:
several requests sent in a row and answered together make one wait); events
by name and errors by code.

Each phase also notes the counts (and the requests by name) up to the
first image put (PutImage or MIT-SHM's) after a window was mapped, the
first paint on the screen, and the time from the phase's start until the
proxy read that request.

A phase starts with the proxy and with each line written to the control
FIFO (the line is the new phase's name; "quit" ends the proxy). SIGINT or
SIGTERM ends it too. At the end the counts of every phase go to stdout, as
text or, with --json, as one JSON object {phase: counts}.

In the harness, `XServer.proxy()` starts one in front of a private server
for a measuring script (bench/xtraffic.py, bench/remote_x.py): mark(name)
between phases, read report(); the server stops it with itself.

Standard library only, so that it also runs by itself.
"""

import argparse
import array
import collections
import json
import multiprocessing
import os
import selectors
import signal
import socket
import struct
import sys
import threading
import time

CORE_REQUESTS = {
    1: "CreateWindow", 2: "ChangeWindowAttributes", 3: "GetWindowAttributes",
    4: "DestroyWindow", 5: "DestroySubwindows", 6: "ChangeSaveSet", 7: "ReparentWindow",
    8: "MapWindow", 9: "MapSubwindows", 10: "UnmapWindow", 11: "UnmapSubwindows",
    12: "ConfigureWindow", 13: "CirculateWindow", 14: "GetGeometry", 15: "QueryTree",
    16: "InternAtom", 17: "GetAtomName", 18: "ChangeProperty", 19: "DeleteProperty",
    20: "GetProperty", 21: "ListProperties", 22: "SetSelectionOwner",
    23: "GetSelectionOwner", 24: "ConvertSelection", 25: "SendEvent", 26: "GrabPointer",
    27: "UngrabPointer", 28: "GrabButton", 29: "UngrabButton",
    30: "ChangeActivePointerGrab", 31: "GrabKeyboard", 32: "UngrabKeyboard", 33: "GrabKey",
    34: "UngrabKey", 35: "AllowEvents", 36: "GrabServer", 37: "UngrabServer",
    38: "QueryPointer", 39: "GetMotionEvents", 40: "TranslateCoordinates",
    41: "WarpPointer", 42: "SetInputFocus", 43: "GetInputFocus", 44: "QueryKeymap",
    45: "OpenFont", 46: "CloseFont", 47: "QueryFont", 48: "QueryTextExtents",
    49: "ListFonts", 50: "ListFontsWithInfo", 51: "SetFontPath", 52: "GetFontPath",
    53: "CreatePixmap", 54: "FreePixmap", 55: "CreateGC", 56: "ChangeGC", 57: "CopyGC",
    58: "SetDashes", 59: "SetClipRectangles", 60: "FreeGC", 61: "ClearArea",
    62: "CopyArea", 63: "CopyPlane", 64: "PolyPoint", 65: "PolyLine", 66: "PolySegment",
    67: "PolyRectangle", 68: "PolyArc", 69: "FillPoly", 70: "PolyFillRectangle",
    71: "PolyFillArc", 72: "PutImage", 73: "GetImage", 74: "PolyText8", 75: "PolyText16",
    76: "ImageText8", 77: "ImageText16", 78: "CreateColormap", 79: "FreeColormap",
    80: "CopyColormapAndFree", 81: "InstallColormap", 82: "UninstallColormap",
    83: "ListInstalledColormaps", 84: "AllocColor", 85: "AllocNamedColor",
    86: "AllocColorCells", 87: "AllocColorPlanes", 88: "FreeColors", 89: "StoreColors",
    90: "StoreNamedColor", 91: "QueryColors", 92: "LookupColor", 93: "CreateCursor",
    94: "CreateGlyphCursor", 95: "FreeCursor", 96: "RecolorCursor", 97: "QueryBestSize",
    98: "QueryExtension", 99: "ListExtensions", 100: "ChangeKeyboardMapping",
    101: "GetKeyboardMapping", 102: "ChangeKeyboardControl", 103: "GetKeyboardControl",
    104: "Bell", 105: "ChangePointerControl", 106: "GetPointerControl",
    107: "SetScreenSaver", 108: "GetScreenSaver", 109: "ChangeHosts", 110: "ListHosts",
    111: "SetAccessControl", 112: "SetCloseDownMode", 113: "KillClient",
    114: "RotateProperties", 115: "ForceScreenSaver", 116: "SetPointerMapping",
    117: "GetPointerMapping", 118: "SetModifierMapping", 119: "GetModifierMapping",
    127: "NoOperation",
}

CORE_EVENTS = {
    2: "KeyPress", 3: "KeyRelease", 4: "ButtonPress", 5: "ButtonRelease",
    6: "MotionNotify", 7: "EnterNotify", 8: "LeaveNotify", 9: "FocusIn", 10: "FocusOut",
    11: "KeymapNotify", 12: "Expose", 13: "GraphicsExposure", 14: "NoExposure",
    15: "VisibilityNotify", 16: "CreateNotify", 17: "DestroyNotify", 18: "UnmapNotify",
    19: "MapNotify", 20: "MapRequest", 21: "ReparentNotify", 22: "ConfigureNotify",
    23: "ConfigureRequest", 24: "GravityNotify", 25: "ResizeRequest",
    26: "CirculateNotify", 27: "CirculateRequest", 28: "PropertyNotify",
    29: "SelectionClear", 30: "SelectionRequest", 31: "SelectionNotify",
    32: "ColormapNotify", 33: "ClientMessage", 34: "MappingNotify",
}
GENERIC_EVENT = 35
KEYMAP_NOTIFY = 11  # the one event without a sequence number

# Minor opcodes and event subtypes of the extensions that matter for a
# keyboard-watching toolkit program; any other minor shows as its number.
EXTENSION_REQUESTS = {
    "XKEYBOARD": {
        0: "UseExtension", 1: "SelectEvents", 3: "Bell", 4: "GetState",
        5: "LatchLockState", 6: "GetControls", 7: "SetControls", 8: "GetMap", 9: "SetMap",
        10: "GetCompatMap", 11: "SetCompatMap", 12: "GetIndicatorState",
        13: "GetIndicatorMap", 14: "SetIndicatorMap", 15: "GetNamedIndicator",
        16: "SetNamedIndicator", 17: "GetNames", 18: "SetNames", 19: "GetGeometry",
        20: "SetGeometry", 21: "PerClientFlags", 22: "ListComponents", 23: "GetKbdByName",
        24: "GetDeviceInfo", 25: "SetDeviceInfo",
    },
    "MIT-SHM": {
        0: "QueryVersion", 1: "Attach", 2: "Detach", 3: "PutImage", 4: "GetImage",
        5: "CreatePixmap", 6: "AttachFd", 7: "CreateSegment",
    },
    "BIG-REQUESTS": {0: "Enable"},
}
XKB_EVENTS = {
    0: "NewKeyboardNotify", 1: "MapNotify", 2: "StateNotify", 3: "ControlsNotify",
    4: "IndicatorStateNotify", 5: "IndicatorMapNotify", 6: "NamesNotify",
    7: "CompatMapNotify", 8: "BellNotify", 9: "ActionMessage", 10: "AccessXNotify",
    11: "ExtensionDeviceNotify",
}

QUERY_EXTENSION = 98
FIRST_PAINT = ("PutImage", "MIT-SHM.PutImage")


class Counts:
    """What one phase saw, over all connections."""

    def __init__(self):
        self.connections = 0
        self.requests = collections.Counter()
        self.replies = collections.Counter()  # by the name of the request answered
        self.waits = collections.Counter()
        self.events = collections.Counter()
        self.errors = collections.Counter()
        self.mapped = False
        self.to_first_image = None  # (requests, replies, waits) up to it
        self.requests_to_first_image = None  # by name, up to it
        self.started = time.monotonic()
        self.ms_to_first_image = None

    def totals(self):
        return (sum(self.requests.values()), sum(self.replies.values()),
                sum(self.waits.values()))

    def as_dict(self):
        first = self.to_first_image
        return {
            "connections": self.connections,
            "requests": sum(self.requests.values()),
            "replies": sum(self.replies.values()),
            "waits": sum(self.waits.values()),
            "events": sum(self.events.values()),
            "errors": sum(self.errors.values()),
            "to_first_image": None if first is None else dict(
                zip(("requests", "replies", "waits", "ms"), first + (self.ms_to_first_image,)),
                by_request=self.requests_to_first_image),
            "by_request": dict(self.requests.most_common()),
            "replies_by_request": dict(self.replies.most_common()),
            "waits_by_request": dict(self.waits.most_common()),
            "by_event": dict(self.events.most_common()),
            "by_error": dict(self.errors.most_common()),
        }


class Stream:
    """One connection's two byte streams, read as X11 messages."""

    def __init__(self, proxy):
        self.proxy = proxy
        self.order = "<"
        self.client_buf = bytearray()
        self.server_buf = bytearray()
        self.client_setup = True
        self.server_setup = True
        self.sequence = 0  # the full sequence number of the last request
        self.names = {}  # sequence -> request name, while an answer may come
        self.extension_query = {}  # sequence -> extension name asked for
        self.majors = {}  # major opcode -> extension name
        self.first_events = {}  # first event code -> extension name

    def u16(self, data, at):
        return struct.unpack_from(self.order + "H", data, at)[0]

    def u32(self, data, at):
        return struct.unpack_from(self.order + "I", data, at)[0]

    # Client to server.

    def from_client(self, data):
        buf = self.client_buf
        buf += data
        while True:
            if self.client_setup:
                if len(buf) < 12:
                    return
                self.order = "<" if buf[0] == 0x6C else ">"
                size = 12 + pad4(self.u16(buf, 6)) + pad4(self.u16(buf, 8))
                if len(buf) < size:
                    return
                del buf[:size]
                self.client_setup = False
                continue
            if len(buf) < 4:
                return
            size = 4 * self.u16(buf, 2)
            if size == 0:  # BIG-REQUESTS: the length follows, in 32-bit units
                if len(buf) < 8:
                    return
                size = 4 * self.u32(buf, 4)
            if len(buf) < size:
                return
            self.request(bytes(buf[:size]))
            del buf[:size]

    def request(self, message):
        self.sequence += 1
        major, minor = message[0], message[1]
        if major < 128:
            name = CORE_REQUESTS.get(major, "core#%d" % major)
        else:
            extension = self.majors.get(major, "major#%d" % major)
            name = "%s.%s" % (extension, EXTENSION_REQUESTS.get(extension, {}).get(minor, minor))
        if major == QUERY_EXTENSION and len(message) >= 8:
            length = self.u16(message, 4)
            self.extension_query[self.sequence] = message[8:8 + length].decode("latin-1")
        self.names[self.sequence] = name
        # Answers come in order: anything far behind will never be answered.
        if len(self.names) > 4096:
            for old in sorted(self.names)[:2048]:
                del self.names[old]
        counts = self.proxy.counts
        counts.requests[name] += 1
        # The first image put after a window is mapped is the first paint
        # reaching the screen.
        if name == "MapWindow":
            counts.mapped = True
        elif counts.mapped and counts.to_first_image is None and name in FIRST_PAINT:
            counts.to_first_image = counts.totals()
            counts.requests_to_first_image = dict(counts.requests)
            counts.ms_to_first_image = 1000.0 * (time.monotonic() - counts.started)

    # Server to client.

    def from_server(self, data):
        buf = self.server_buf
        buf += data
        while True:
            if self.server_setup:
                if len(buf) < 8:
                    return
                size = 8 + 4 * self.u16(buf, 6)
                if len(buf) < size:
                    return
                del buf[:size]
                self.server_setup = False
                continue
            if len(buf) < 32:
                return
            size = 32
            if buf[0] in (1, GENERIC_EVENT):
                size += 4 * self.u32(buf, 4)
            if len(buf) < size:
                return
            self.answer(bytes(buf[:size]))
            del buf[:size]

    def full_sequence(self, low):
        # The latest request whose sequence number ends in these 16 bits.
        sequence = self.sequence - ((self.sequence - low) & 0xFFFF)
        return sequence

    def answer(self, message):
        counts = self.proxy.counts
        kind = message[0] & 0x7F
        if kind == 0:
            counts.errors["code %d" % message[1]] += 1
            return
        if kind == 1:
            sequence = self.full_sequence(self.u16(message, 2))
            name = self.names.pop(sequence, "?")
            # Some replies come in several parts; each request counts once.
            if name != "?":
                counts.replies[name] += 1
                if sequence == self.sequence:
                    counts.waits[name] += 1
            extension = self.extension_query.pop(sequence, None)
            if extension is not None and message[8]:
                self.majors[message[9]] = extension
                if message[10]:
                    self.first_events[message[10]] = extension
            return
        if kind == GENERIC_EVENT:
            extension = self.majors.get(message[1], "major#%d" % message[1])
            counts.events["%s.%d" % (extension, self.u16(message, 8))] += 1
            return
        if kind in CORE_EVENTS:
            counts.events[CORE_EVENTS[kind]] += 1
            return
        base = max((b for b in self.first_events if b <= kind), default=None)
        extension = self.first_events.get(base, "event#%d" % kind)
        if extension == "XKEYBOARD":
            counts.events["XKEYBOARD.%s" % XKB_EVENTS.get(message[1], message[1])] += 1
        else:
            counts.events["%s+%d" % (extension, kind - (base or 0))] += 1


def pad4(n):
    return (n + 3) & ~3


class Pipe:
    """One direction of one connection: what is read from `source` goes,
    after the delay, to `sink`, in order. File descriptors passed along
    (MIT-SHM and DRI3 hand shared memory over as descriptors on the Unix
    socket) travel with the bytes they came with."""

    def __init__(self, source, sink):
        self.source = source
        self.sink = sink
        self.queue = collections.deque()  # (due time, bytes, descriptors)
        self.out = collections.deque()  # [bytearray, descriptors], in order
        self.closed = False

    def send(self):
        """Writes what the sink takes now; False when the sink is gone."""
        while self.out:
            data, fds = self.out[0]
            try:
                if fds:
                    sent = self.sink.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS,
                                                       array.array("i", fds))])
                    for fd in fds:
                        os.close(fd)
                    self.out[0][1] = []
                else:
                    sent = self.sink.send(data)
            except (BlockingIOError, InterruptedError):
                return True
            except OSError:
                return False
            del data[:sent]
            if data:
                return True
            self.out.popleft()
        return True


class _Listening:
    """What a proxy's user sees of it, wherever it runs: its display names
    and the wait for a quiet link."""

    display = None
    last_traffic = 0.0

    @property
    def name(self):
        """The display name its clients use, over the Unix socket."""
        return ":%d" % self.display

    @property
    def tcp_name(self):
        """The same over TCP (with tcp=True), as a remote client reaches it."""
        return "127.0.0.1:%d" % self.display

    def wait_quiet(self, quiet=0.5, timeout=20.0):
        """Until nothing has passed in either direction for `quiet` seconds
        from now on (what a client was just sent may still be on its way
        to the proxy); False when that did not come within `timeout`."""
        called = time.monotonic()
        deadline = called + timeout
        while time.monotonic() < deadline:
            still = time.monotonic() - max(self.last_traffic, called)
            if still >= quiet:
                return True
            time.sleep(quiet - still + 0.01)
        return False


class Proxy(_Listening):
    def __init__(self, display, upstream, tcp=False, delay_ms=0.0):
        self.display = display
        self.upstream = upstream
        self.tcp = tcp
        self.delay = delay_ms / 1000.0
        self.phases = collections.OrderedDict()
        self.counts = Counts()
        self.phases["start"] = self.counts
        self.lock = threading.Lock()
        self.selector = selectors.DefaultSelector()
        self.listeners = []
        self.pipes = {}  # socket -> the Pipe it is the source of
        self.streams = {}  # client socket -> Stream
        self.timers = []
        self.wake_r, self.wake_w = os.pipe()
        self.running = False
        self.thread = None
        self.last_traffic = time.monotonic()
        self.socket_path = "/tmp/.X11-unix/X%d" % display
        self.lock_path = "/tmp/.X%d-lock" % display
        self.owned = []  # the paths it made, which it removes again
        self.dropping = 0
        self.holding = 0
        self.held = []  # clients let in and left waiting, until released
        self.cutting = None  # the Event of a cut asked for, until it is made
        self.cut = set()  # client sockets cut off in the direction they write

    # Phases.

    def mark(self, name):
        """Starts a new phase; what follows counts there."""
        with self.lock:
            self.counts = Counts()
            key, n = name, 2
            while key in self.phases:
                key, n = "%s (%d)" % (name, n), n + 1
            self.phases[key] = self.counts

    def report(self):
        with self.lock:
            return collections.OrderedDict((k, v.as_dict()) for k, v in self.phases.items())

    # Sockets.

    def listen(self):
        # The lock file reserves the display number as X servers do.
        fd = os.open(self.lock_path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        self.owned.append(self.lock_path)
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        unix = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listeners.append(unix)
        unix.bind(self.socket_path)
        self.owned.append(self.socket_path)
        if self.tcp:
            tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listeners.append(tcp)
            tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            tcp.bind(("127.0.0.1", 6000 + self.display))
        for listener in self.listeners:
            listener.listen(16)
            listener.setblocking(False)
            self.selector.register(listener, selectors.EVENT_READ, "accept")
        self.selector.register(self.wake_r, selectors.EVENT_READ, "wake")

    def connect_upstream(self):
        host, _, number = self.upstream.rpartition(":")
        number = int(number.split(".")[0])
        if host in ("", "unix"):
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect("/tmp/.X11-unix/X%d" % number)
        else:
            server = socket.create_connection((host, 6000 + number))
            server.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return server

    def drop(self, count):
        """The next `count` clients are let in and dropped at once, before
        any byte, as an X server drops those that connect while it resets."""
        with self.lock:
            self.dropping += count

    def hold(self, count):
        """The next `count` clients are let in and left waiting for the
        server's answer, as by a server that hangs while it resets, until
        release_held() drops them."""
        with self.lock:
            self.holding += count

    def held_count(self):
        with self.lock:
            return len(self.held)

    def release_held(self):
        """The clients held so far are dropped."""
        with self.lock:
            held, self.held = self.held, []
        for client in held:
            client.close()

    def cut_requests(self):
        """Every client connected now is cut off in the direction it writes,
        as by a link that breaks on the way to the server: its next request
        fails (on a Unix socket with EPIPE, at once), while what the server
        sends still reaches it. So it learns of the break only by writing."""
        done = threading.Event()
        with self.lock:
            self.cutting = done
        os.write(self.wake_w, b"x")
        # Cut when this returns: the forwarding thread owns the sockets.
        done.wait(5)

    def apply_cut(self):
        with self.lock:
            done, self.cutting = self.cutting, None
        if done is None:
            return
        for client in list(self.streams):
            client.shutdown(socket.SHUT_RD)
            self.cut.add(client)
            self.watch(client, any(p.out for p in self.pipes.values() if p.sink is client))
        done.set()

    def accept(self, listener):
        client, _ = listener.accept()
        with self.lock:
            dropped = self.dropping > 0
            self.dropping -= dropped
            held = not dropped and self.holding > 0
            self.holding -= held
            if held:
                self.held.append(client)
        if dropped:
            client.close()
        if dropped or held:
            return
        if client.family == socket.AF_INET:
            client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            server = self.connect_upstream()
        except OSError:
            client.close()
            return
        for s in (client, server):
            s.setblocking(False)
        stream = Stream(self)
        self.streams[client] = stream
        self.pipes[client] = Pipe(client, server)
        self.pipes[server] = Pipe(server, client)
        self.pipes[client].parse = stream.from_client
        self.pipes[server].parse = stream.from_server
        self.selector.register(client, selectors.EVENT_READ, "data")
        self.selector.register(server, selectors.EVENT_READ, "data")
        with self.lock:
            self.counts.connections += 1

    def close_pair(self, sock):
        pipe = self.pipes.get(sock)
        if pipe is None:
            return
        for s in (pipe.source, pipe.sink):
            if s in self.pipes:
                del self.pipes[s]
                self.streams.pop(s, None)
                try:
                    self.selector.unregister(s)
                except (KeyError, ValueError):
                    pass
                self.cut.discard(s)
                s.close()

    def read(self, sock):
        pipe = self.pipes[sock]
        fds = array.array("i")
        try:
            data, ancillary, _, _ = sock.recvmsg(1 << 16, socket.CMSG_SPACE(16 * fds.itemsize))
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data, ancillary = b"", []
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
        if not data:
            pipe.closed = True
            if not pipe.queue and not pipe.out:
                self.close_pair(sock)
            return
        with self.lock:
            pipe.parse(data)
        self.last_traffic = time.monotonic()
        pipe.queue.append((time.monotonic() + self.delay, data, list(fds)))

    def move_due(self, now):
        """Moves what is due into the output buffers and writes what the
        sockets take. Returns the next due time, or None."""
        next_due = None
        for sock, pipe in list(self.pipes.items()):
            if sock not in self.pipes:
                continue  # its pair closed meanwhile
            while pipe.queue and pipe.queue[0][0] <= now:
                _, data, fds = pipe.queue.popleft()
                pipe.out.append([bytearray(data), fds])
            if pipe.queue:
                due = pipe.queue[0][0]
                next_due = due if next_due is None else min(next_due, due)
            if not pipe.send():
                self.close_pair(sock)
                continue
            self.watch(pipe.sink, pipe.out)
            if pipe.closed and not pipe.queue and not pipe.out:
                self.close_pair(sock)
        return next_due

    def watch(self, sink, pending):
        # A sink with bytes left waits to become writable; it stays a
        # source for the other direction as well, unless that is cut.
        wanted = (0 if sink in self.cut else selectors.EVENT_READ) | \
            (selectors.EVENT_WRITE if pending else 0)
        try:
            key = self.selector.get_key(sink)
        except (KeyError, ValueError):
            key = None
        try:
            if key is None:
                if wanted:
                    self.selector.register(sink, wanted, "data")
            elif not wanted:
                self.selector.unregister(sink)
            elif key.events != wanted:
                self.selector.modify(sink, wanted, "data")
        except (KeyError, ValueError, OSError):
            pass

    def loop(self):
        next_due = None
        while self.running:
            timeout = None if next_due is None else max(0.0, next_due - time.monotonic())
            ready = self.selector.select(timeout)
            # Clients first: a request read in the same round as a reply
            # was sent before the reply arrived, so the client did not wait.
            ready.sort(key=lambda item: item[0].fileobj not in self.streams)
            for key, mask in ready:
                if key.data == "accept":
                    self.accept(key.fileobj)
                elif key.data == "wake":
                    os.read(self.wake_r, 64)
                    self.apply_cut()
                elif mask & selectors.EVENT_READ and key.fileobj in self.pipes \
                        and key.fileobj not in self.cut:
                    self.read(key.fileobj)
            next_due = self.move_due(time.monotonic())

    def start(self):
        """Listens and forwards, on a thread of its own. A display number
        that another server took meanwhile gives FileExistsError."""
        self.listen()
        self.running = True
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def stop(self):
        """Ends the forwarding and gives back the display number; the counts
        stay readable. Stopping twice does nothing more."""
        if self.wake_w is None:
            return
        self.running = False
        os.write(self.wake_w, b"x")
        if self.thread is not None:
            self.thread.join(5)
        for s in list(self.pipes):
            self.close_pair(s)
        for listener in self.listeners:
            listener.close()
        for path in reversed(self.owned):
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
        self.owned = []
        self.selector.close()
        os.close(self.wake_r)
        os.close(self.wake_w)
        self.wake_r = self.wake_w = None


def free_display(first=50):
    """A display number that no X server (and no proxy) holds."""
    for n in range(first, first + 200):
        if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n):
            return n
    raise RuntimeError("no free display number")


def started(upstream, tcp=False, delay_ms=0.0, display=None, attempts=20):
    """A proxy in front of `upstream`, listening and forwarding: as :`display`,
    or on a free number (another server may take the one found first)."""
    for _ in range(1 if display is not None else attempts):
        proxy = Proxy(free_display() if display is None else display, upstream, tcp, delay_ms)
        try:
            proxy.start()
            return proxy
        except OSError as error:  # the lock, the socket or the port taken
            proxy.stop()
            failure = error
    raise RuntimeError("the proxy found no display number to listen as: %s" % failure)


class ProxyProcess(_Listening):
    """A started proxy in a process of its own, with the calls of one in
    this process (mark, report, wait_quiet, stop) passed over a pipe: what
    the measuring process does meanwhile, such as reading the screen every
    millisecond, then takes no time from the forwarding (Python runs one
    thread of a process at a time)."""

    def __init__(self, upstream, tcp=False, delay_ms=0.0):
        context = multiprocessing.get_context("fork")
        self._pipe, child = context.Pipe()
        self._process = context.Process(target=_serve, args=(child, upstream, tcp, delay_ms),
                                        daemon=True)
        self._process.start()
        child.close()
        status, value = self._pipe.recv()
        if status != "ok":
            self._process.join()
            raise RuntimeError(value)
        self.display = value

    def _ask(self, *request):
        self._pipe.send(request)
        return self._pipe.recv()

    @property
    def last_traffic(self):
        return self._ask("last_traffic")

    def mark(self, name):
        self._ask("mark", name)

    def drop(self, count):
        self._ask("drop", count)

    def hold(self, count):
        self._ask("hold", count)

    def held_count(self):
        return self._ask("held_count")

    def release_held(self):
        self._ask("release_held")

    def cut_requests(self):
        self._ask("cut_requests")

    def report(self):
        return self._ask("report")

    def stop(self):
        if self._process.is_alive():
            self._ask("stop")
        self._process.join()


def _serve(pipe, upstream, tcp, delay_ms):
    """The proxy process: a started proxy, and the calls that come over the
    pipe until "stop" (or until the measuring process has gone)."""
    try:
        proxy = started(upstream, tcp, delay_ms)
    except Exception as error:
        pipe.send(("error", str(error)))
        return
    pipe.send(("ok", proxy.display))
    try:
        while True:
            call, *args = pipe.recv()
            if call == "stop":
                break
            pipe.send(proxy.last_traffic if call == "last_traffic" else getattr(proxy, call)(*args))
    except EOFError:
        return
    finally:
        proxy.stop()
    pipe.send(None)


def print_text(report, out):
    for phase, counts in report.items():
        out.write("== %s: %d connections, %d requests, %d replies, %d waits, %d events, "
                  "%d errors\n" % (phase, counts["connections"], counts["requests"],
                                   counts["replies"], counts["waits"], counts["events"],
                                   counts["errors"]))
        if counts["to_first_image"]:
            out.write("  up to the first paint: %(requests)d requests, %(replies)d replies, "
                      "%(waits)d waits, %(ms).0f ms\n" % counts["to_first_image"])
        for title, key in (("requests", "by_request"), ("replies", "replies_by_request"),
                           ("waits", "waits_by_request"), ("events", "by_event"),
                           ("errors", "by_error")):
            if counts[key]:
                out.write("  %s: %s\n" % (title, ", ".join(
                    "%s %d" % item for item in counts[key].items())))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--display", type=int, help="listen as :M (default: a free number)")
    parser.add_argument("--upstream", required=True, help="the real display, :N or HOST:N")
    parser.add_argument("--tcp", action="store_true", help="listen on 127.0.0.1:6000+M too")
    parser.add_argument("--delay-ms", type=float, default=0.0, help="added to each direction")
    parser.add_argument("--control", help="a FIFO: each line read starts a phase of that name")
    parser.add_argument("--json", action="store_true", help="print the counts as JSON")
    args = parser.parse_args()

    proxy = started(args.upstream, args.tcp, args.delay_ms, args.display)
    sys.stderr.write("proxy: listening as :%d\n" % proxy.display)
    done = threading.Event()
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: done.set())
    if args.control:
        def control():
            while not done.is_set():
                with open(args.control) as fifo:
                    for line in fifo:
                        line = line.strip()
                        if line == "quit":
                            done.set()
                            return
                        if line:
                            proxy.mark(line)
        threading.Thread(target=control, daemon=True).start()
    while not done.wait(0.2):
        pass
    proxy.stop()
    report = proxy.report()
    if args.json:
        json.dump(report, sys.stdout, indent=1)
        sys.stdout.write("\n")
    else:
        print_text(report, sys.stdout)


if __name__ == "__main__":
    main()
