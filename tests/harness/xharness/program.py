"""The program under test, started in a private X session, and what a
person does with it: wait for its windows, answer the modal ones, press
keys, look at the screen. Every wait has a deadline and says what it waited
for when it runs out.
"""

import configparser
import os
import re
import shutil
import signal
import subprocess
import time
import urllib.parse

from Xlib.error import XError

from .board import WHITE, find_board

MAIN_SIZE = (510, 600)
# The folder of the per-user settings, below XDG_CONFIG_HOME: the program's
# settings key, taken over verbatim, spaces and all.
SETTINGS_FOLDER = "アプリケーション ウィザードで生成されたローカル アプリケーション"
SETTINGS_NAME = "Corvastin.conf"
TIMEOUT = 20.0
# The caller's choices that would make a run differ from a user's plain
# session: a platform, scaling, a locale.
_CHOICES = ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
            "QT_AUTO_SCREEN_SCALE_FACTOR", "LC_ALL", "LC_MESSAGES", "LANGUAGE")


def kind(window):
    """What a window of the program is: "main", "setup" (the new game's
    dialog), "message" (a message box), "file" (Open and Save As), "about",
    "toolbar" (the tool bar floating in a window of its own), "popup" (menus,
    tool tips) or "other" (e.g. a file dialog's own question). By what the
    window is, not by the type hint toolkits give it differently (a floating
    tool bar is a utility window in Qt 6.4, a tool bar in 6.8): every window
    but the main one and the floating bar is a dialog, modal (weston's
    window manager drops that state, but keeps the dialog's type), and those
    are told apart by their titles."""
    if window.popup:
        return "popup"
    if window.name.startswith("Corvastin - "):
        return "main"
    if not window.modal and window.type != "_NET_WM_WINDOW_TYPE_DIALOG":
        return "toolbar"
    if window.name == "Corvastin":
        return "message"
    if window.name == "Dialog":
        return "setup"
    if window.name in ("Open", "Save As"):
        return "file"
    if window.name.startswith("バージョン情報"):
        return "about"
    return "other"


def _reachable_by_anyone(path, mode=0o001):
    """Whether any user may use the file at `path`: every folder above it
    searchable by others, and the file open to them for `mode` (executable,
    by default; 0o004 for readable)."""
    if not os.stat(path).st_mode & mode:
        return False
    folder = os.path.dirname(path)
    while True:
        if not os.stat(folder).st_mode & 0o001:
            return False
        parent = os.path.dirname(folder)
        if parent == folder:
            return True
        folder = parent


def titled(title):
    """A window predicate: the whole title is `title`."""
    return lambda window: window.name == title


def until(condition, timeout=TIMEOUT, what="the condition"):
    """The first true value of `condition()`, asked until the deadline. The
    condition may assert what it expects: the assertion that still fails at
    the deadline is the failure reported. A window that goes away while it
    is looked at (an X error) counts as not yet."""
    deadline = time.monotonic() + timeout
    failure = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except (AssertionError, XError) as error:
            failure = error
        if time.monotonic() > deadline:
            if isinstance(failure, AssertionError):
                raise failure
            raise TimeoutError(f"waited {timeout} s in vain for {what}"
                               + (f" (last: {failure})" if failure else ""))
        time.sleep(0.02)


def _matcher(which, what):
    """A window predicate from a predicate or a kind's name, and what to
    call the window in a report."""
    if callable(which):
        return which, what or "window waited for"
    return (lambda window: kind(window) == which), what or f"{which} window"


class Program:
    """The program in `server`, its output in `out`/program.log and its
    screenshots in `out` too. It runs in the session's environment without
    the caller's choices of platform, scaling and locale, with LANG=C.UTF-8,
    and `env` over that. With `user`, it runs as that uid (so that file
    permissions hold when the tests run as root); `wrapper` goes before it
    on its command line (valgrind, for instance). `timeout` is the deadline
    of every wait."""

    def __init__(self, server, binary, out, user=None, wrapper=(), env=None, timeout=TIMEOUT):
        self.server, self.binary, self.out = server, os.path.realpath(binary), out
        self.user, self.wrapper, self.extra_env = user, list(wrapper), dict(env or {})
        self.timeout = timeout
        self.process = None
        self._shots = 0
        self._output_from = 0
        os.makedirs(out, exist_ok=True)
        self.log = os.path.join(out, "program.log")
        if server is not None and user is not None:
            for sub in ("config", "runtime"):
                os.chown(os.path.join(server.home, sub), user, user)
            os.chmod(server.home, 0o777)
            # A build in a private home (0700, as a clone in root's home
            # is): the other user runs a copy from the scratch home, and
            # reads the sanitizer build's suppressions from there too.
            if not _reachable_by_anyone(self.binary):
                self.binary = self._shared_copy(self.binary, 0o755)
            lsan = os.environ.get("LSAN_OPTIONS", "")
            found = re.search(r"(?:^|:)suppressions=([^:]+)", lsan)
            if found and not _reachable_by_anyone(found.group(1), 0o004):
                copy = self._shared_copy(found.group(1), 0o644)
                self.extra_env.setdefault(
                    "LSAN_OPTIONS", lsan[:found.start(1)] + copy + lsan[found.end(1):])

    def _shared_copy(self, path, mode):
        """A copy of `path` in the scratch home, where any user reaches it."""
        folder = os.path.join(self.server.home, "bin")
        os.makedirs(folder, mode=0o755, exist_ok=True)
        copy = shutil.copy2(path, folder)
        os.chmod(copy, mode)
        return copy

    @property
    def display(self):
        return self.server.display

    @property
    def home(self):
        return self.server.home

    @property
    def settings_file(self):
        return os.path.join(self.home, "config", SETTINGS_FOLDER, SETTINGS_NAME)

    def settings(self):
        """The settings file as {group: {key: value}}, names decoded."""
        parser = configparser.RawConfigParser(strict=False)
        parser.optionxform = str
        parser.read(self.settings_file, encoding="utf-8")
        return {urllib.parse.unquote(group): {urllib.parse.unquote(k): v for k, v in parser[group].items()}
                for group in parser.sections()}

    # The process -------------------------------------------------------------

    def command(self, *args):
        command = self.wrapper + [self.binary] + list(args)
        if self.user is None:
            return command
        return ["setpriv", f"--reuid={self.user}", f"--regid={self.user}", "--clear-groups",
                "--"] + command

    def start(self, *args, cwd=None, env=None):
        """Starts the program with `args`, and `env` over its environment."""
        assert self.process is None or self.process.poll() is not None, "the program runs already"
        with open(self.log, "ab") as log:
            # An argument may be bytes (a file's name need not be UTF-8).
            shown = " ".join(os.fsdecode(arg) for arg in self.command(*args))
            log.write(f"--- {shown}\n".encode(errors="surrogateescape"))
            log.flush()
            self._output_from = log.tell()
            environment = {k: v for k, v in self.server.env().items() if k not in _CHOICES}
            environment.update({"LANG": "C.UTF-8"}, **self.extra_env, **(env or {}))
            self.process = subprocess.Popen(self.command(*args), env=environment,
                                            cwd=cwd or self.home, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT)
        return self.process

    def finish(self, timeout=None):
        """The exit status, once the program has ended by itself."""
        try:
            return self.process.wait(timeout or self.timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program still runs after {timeout or self.timeout} s") from None

    def output(self, last_start=False):
        """What the program wrote; with `last_start`, only since its latest
        start."""
        with open(self.log, "rb") as log:
            log.seek(self._output_from if last_start else 0)
            return log.read().decode(errors="replace")

    def state(self):
        """How the process is, for a report: where it waits, or its exit."""
        if self.process is None:
            return "not started"
        if self.process.poll() is not None:
            return f"ended with {self.process.returncode}"
        try:
            with open(f"/proc/{self.process.pid}/wchan") as f:
                waits = f.read().strip() or "-"
            with open(f"/proc/{self.process.pid}/stat") as f:
                status = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return "state unknown"
        return f"process state {status}, waiting in {waits}"

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()

    # Its windows -------------------------------------------------------------

    def windows(self):
        """The program's viewable windows, bottom to top. setpriv and
        valgrind run the program in the process started here, so the
        windows carry its pid."""
        return self.display.top_levels(self.process.pid)

    def wait_for(self, which, timeout=None, what=None):
        """The topmost window that `which` (a predicate or a kind) accepts,
        waiting for it."""
        match, what = _matcher(which, what)
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            for window in reversed(self.windows()):
                if match(window):
                    return window
            if self.process.poll() is not None:
                raise RuntimeError(f"the program ended (exit {self.process.returncode}) "
                                   f"while waiting for {what}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout or self.timeout} s in vain for {what}; "
                                   f"windows: {self.windows()}; {self.state()}; {self.server.state()}")
            time.sleep(0.02)

    def wait_gone(self, which, timeout=None, what=None):
        match, what = _matcher(which, what)
        deadline = time.monotonic() + (timeout or self.timeout)
        while any(match(w) for w in self.windows()):
            if time.monotonic() > deadline:
                raise TimeoutError(f"{what} still open after {timeout or self.timeout} s")
            time.sleep(0.02)

    def answer(self, which, *keys, what=None, closes=True):
        """Acts on a modal window when it opens: waits for it, gives it the
        keyboard, presses `keys` and, with `closes`, waits until it has
        gone. The window, for a test that looks at it further."""
        window = self.wait_for(which, what=what)
        for key in keys:
            self.display.key(key, window)
        if closes:
            self.wait_gone(lambda w: w.id == window.id, what=what or repr(window))
        return window

    def press_until(self, window, combo, which, what=None, timeout=None, tries=4):
        """`combo` to `window` until a window that `which` accepts comes up,
        which it returns. A key sent just after start-up can meet a window
        that the toolkit has not made active yet, whose shortcuts then do
        nothing; a key that was not lost opens the window, and a repeat goes
        to that window instead, where these keys do nothing."""
        timeout = timeout or self.timeout
        for attempt in range(tries):
            self.display.key(combo, window)
            try:
                return self.wait_for(which, timeout / tries, what)
            except TimeoutError:
                if attempt == tries - 1:
                    raise
        return None

    def main(self, focus=False):
        main = self.wait_for("main", what="the main window")
        if focus:
            self.display.focus(main)
        return main

    def board(self, window=None):
        """The board in the main window (or `window`), once it shows."""
        window = window or self.main()
        return until(lambda: find_board(self.display.picture(window)), self.timeout,
                     f"the board in {window}")

    # A game and the file dialogs, as a player works them ---------------------

    def new_game(self, main=None):
        """A two-player game: Ctrl+N, then Esc in the setup dialog."""
        self.press_until(main or self.main(), "ctrl+n", "setup", "the setup dialog")
        self.answer("setup", "Escape", what="the setup dialog")

    def click_cell(self, main, board, column, row):
        x, y = board.cell(column, row)
        self.display.click(main.x + x, main.y + y)

    def drawn(self, main, board, *cells):
        """The main window's picture once none of `cells` is white any more."""
        def picture():
            shown = self.display.picture(main)
            return shown if all(shown.pixel(*board.cell(*c)) != WHITE for c in cells) else None
        return until(picture, self.timeout, f"blocks at {cells}")

    def play(self, main, board, cells):
        """A click on each of `cells` in turn, each once the block of the
        one before shows: a person sees where the last one went."""
        for cell in cells:
            self.click_cell(main, board, *cell)
            self.drawn(main, board, cell)

    def answer_file_dialog(self, title, path, closes=True):
        """Types `path` into the file dialog titled `title` once it has the
        keyboard, over whatever its name field holds, and presses Return;
        with `closes`, waits until it has gone. The dialog. The keys reach
        the program in the order sent, so Return comes after the name."""
        dialog = self.wait_for(titled(title), what=f"the {title} dialog")
        self.display.key("ctrl+a", dialog)
        self.display.type_text(path)
        self.display.key("Return")
        if closes:
            self.wait_gone(lambda w: w.id == dialog.id, what=f"the {title} dialog")
        return dialog

    def quit(self):
        """Ends the program by its menu, ファイル(F) → 終了(X); its exit status."""
        self.display.key("alt+f", self.main())
        self.wait_for("popup", what="the file menu")
        self.display.key("x")
        return self.finish()

    # The screen --------------------------------------------------------------

    def shot(self, name):
        """The whole screen as `out`/NN-`name`.png, for the reader; its path
        (None in a session with no screen).
        A window that has just come up may not have painted yet: the picture
        waits (a little) until none of the program's windows is one colour."""
        screen = self.server.screen if self.server is not None else None
        if screen is None:
            return None  # a session without a screen to take a picture of

        def painted():
            for window in self.windows() if self.process and self.process.poll() is None else []:
                rgb = self.display.picture(window).rgb()
                if rgb == rgb[:3] * (len(rgb) // 3):
                    return False
            return True
        try:
            until(painted, 2.0)
        except Exception:
            pass  # the picture is for the reader: take what there is
        self._shots += 1
        return screen.picture().save(os.path.join(self.out, f"{self._shots:02d}-{name}.png"))
