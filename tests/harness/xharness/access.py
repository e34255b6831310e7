"""The program as a screen reader meets it: an assistive-technology client
in the session, on AT-SPI through Debian's pyatspi (python3-pyatspi), over
the session's private bus (a case with `bus=True`).

    reader = ScreenReader(server)     # before the program starts
    app = reader.application(pid)     # its tree, once it is there
    board = reader.find(app, "table", "盤面")

Like a screen reader that starts with the desktop, it switches the
session's accessibility on (org.a11y.Status IsEnabled on the session bus),
which a program reads when it starts. The accessibility bus and its
registry (at-spi2-core) are started by the session bus when first asked
for. What it reads is asked afresh each time, not taken from the client's
cache, so that a wait sees a change as soon as the program has made it.
"""

import os

from .program import TIMEOUT, until


class ScreenReader:
    def __init__(self, server, timeout=TIMEOUT):
        if not server.bus_address:
            raise RuntimeError("the session has no bus: mark the case with bus=True")
        self.timeout = timeout
        # The client library finds the accessibility bus through these, when
        # it is first imported.
        os.environ.update({"DBUS_SESSION_BUS_ADDRESS": server.bus_address, "DISPLAY": server.name})
        from gi.repository import Gio, GLib
        bus = Gio.DBusConnection.new_for_address_sync(
            server.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, int(timeout * 1000), None)
        bus.close_sync(None)
        import pyatspi
        self._pyatspi = pyatspi

    def application(self, pid):
        """The program's application node, once it has registered."""
        def registered():
            desktop = self._pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid:
                    return app
            return None
        return until(registered, self.timeout, f"the accessible application of process {pid}")

    @staticmethod
    def fresh(node):
        """`node`, its cached properties dropped."""
        node.clear_cache()
        return node

    @classmethod
    def walk(cls, node, into=lambda node: True):
        """`node` and everything below it, depth first; the children only of
        the nodes that `into` accepts."""
        yield node
        if into(node):
            for i in range(cls.fresh(node).childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    yield from cls.walk(child, into)

    @classmethod
    def find(cls, node, role, name=None):
        """The first node below `node` of `role` ("table", "push button", ...)
        and, if given, `name`; None when there is none. A table's cells are
        not searched."""
        for found in cls.walk(node, lambda n: n.getRoleName() != "table"):
            if found.getRoleName() == role and (name is None or found.name == name):
                return found
        return None

    @classmethod
    def states(cls, node):
        """The node's states by name: "focused", "showing", ..."""
        return {state.value_nick for state in cls.fresh(node).getState().getStates()}

    @classmethod
    def cell(cls, table, column, row):
        """The cell of a table node at a column and row, counted from 0."""
        return cls.fresh(table.queryTable().getAccessibleAt(row, column))

    def wait(self, condition, what):
        return until(condition, self.timeout, what)


class SessionBus:
    """A plain client of the session's bus, as any program of the session
    may be one: who owns a name (and in which process), and signals sent
    in its own name."""

    def __init__(self, server, timeout=TIMEOUT):
        if not server.bus_address:
            raise RuntimeError("the session has no bus: mark the case with bus=True")
        from gi.repository import Gio, GLib
        self._glib = GLib
        self.timeout = timeout
        self._bus = Gio.DBusConnection.new_for_address_sync(
            server.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self._flags = Gio.DBusCallFlags.NONE

    def _ask(self, method, signature, *args):
        return self._bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   method, self._glib.Variant(signature, args), None, self._flags,
                                   int(self.timeout * 1000), None).unpack()[0]

    def owner_pid(self, name):
        """The process of the client that owns `name`, once one does."""
        def owner():
            return self._ask("NameHasOwner", "(s)", name) and self._ask("GetNameOwner", "(s)", name)
        unique = until(owner, self.timeout, f"an owner of {name}")
        return self._ask("GetConnectionUnixProcessID", "(s)", unique)

    def properties_changed(self, path, interface, changed):
        """PropertiesChanged of `interface` at `path`, `changed` a dict of
        booleans, sent and flushed."""
        values = {k: self._glib.Variant("b", v) for k, v in changed.items()}
        self._bus.emit_signal(None, path, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                              self._glib.Variant("(sa{sv}as)", (interface, values, [])))
        self._bus.flush_sync(None)

    def close(self):
        self._bus.close_sync(None)
