#!/usr/bin/env python3
"""Faults injected into the real program in a private X server: broken
settings, files that cannot be opened or saved through the program's own
dialogs and command line, and no X display at all. For each: the program
goes on (or, at start-up, ends cleanly), tells the user in a message box
where a user must know, and loses nothing.

    faults.py BINARY [CASE ...]

Runs as an unprivileged user when started as root, so that permissions hold.
"""

import os
import stat
import subprocess
import sys
import time
import traceback

import xsession
from monkey import crop, find_board, kind

ORGANISATION = "アプリケーション ウィザードで生成されたローカル アプリケーション"
TIMEOUT = 20.0
USER = 65534 if os.geteuid() == 0 else None
VALID_SETTINGS = "[Recent%20File%20List]\nFile1=/nowhere/first\nFile2=/nowhere/second\n"
SPARSE_SIZE = 2 << 30


class Case:
    """One fault: a fresh X server, home and settings folder, and helpers to
    drive the program through its windows."""

    def __init__(self, session):
        self.s, self.d = session, session.display
        self.home = session.home
        self.config = os.path.join(self.home, "config", ORGANISATION)
        self.settings = os.path.join(self.config, "Corvastin.conf")

    def own(self, *paths):
        if USER is not None:
            for path in paths:
                os.lchown(path, USER, USER)

    def file(self, name, content=b"", mode=0o644):
        path = os.path.join(self.home, name)
        with open(path, "wb") as f:
            f.write(content)
        self.own(path)
        os.chmod(path, mode)
        return path

    def folder(self, name, mode=0o755, owned=True):
        path = os.path.join(self.home, name)
        os.makedirs(path, exist_ok=True)
        if owned:
            self.own(path)
        os.chmod(path, mode)
        return path

    def write_settings(self, content, mode=0o644, folder_mode=0o755):
        os.makedirs(os.path.join(self.home, "config"), exist_ok=True)
        os.chmod(os.path.join(self.home, "config"), 0o777)
        os.makedirs(self.config, exist_ok=True)
        with open(self.settings, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())
        self.own(self.config, self.settings)
        os.chmod(self.settings, mode)
        os.chmod(self.config, folder_mode)

    def start(self, *args):
        self.s.args = list(args)
        self.s.start()

    def main(self, focus=False):
        main = self.s.wait_for(lambda w: kind(w) == "main", TIMEOUT, "the main window")
        if focus:
            self.d.focus(main)
        return main

    def no_message_box(self, seconds=0.7):
        time.sleep(seconds)
        boxes = [w for w in self.s.windows() if kind(w) == "message"]
        assert not boxes, f"unexpected message box: {boxes}"

    def answer_message_box(self):
        box = self.s.wait_for(lambda w: kind(w) == "message", TIMEOUT, "a message box")
        self.d.focus(box)
        self.d.key("Return")
        self.s.wait_gone(lambda w: w.id == box.id, TIMEOUT, "the message box")

    def board_picture(self):
        main = self.main()
        self.d.move(1200, 1000)
        time.sleep(0.3)
        board = find_board(self.d, main)
        assert board is not None, "the board is not to be seen"
        return crop(self.d.picture(main), board)

    def play_a_little(self):
        """Ctrl+N, Esc in the setup dialog, three blocks: something to lose."""
        main = self.main()
        self.answers()
        board = find_board(self.d, main)
        for col, row in ((3, 24), (7, 24), (7, 23)):
            self.d.click(main.x + board[0] + col * 20 + 10, main.y + board[1] + row * 20 + 10)
            time.sleep(0.1)

    def answers(self):
        """The program still takes commands: a new game brings its dialog."""
        self.d.focus(self.s.press_until(self.main(), "ctrl+n", lambda w: kind(w) == "setup",
                                        "the setup dialog", TIMEOUT))
        self.d.key("Escape")
        self.s.wait_gone(lambda w: kind(w) == "setup", TIMEOUT, "the setup dialog")

    def file_dialog(self, accelerator, path, expect_question=False):
        """Ctrl+O or Ctrl+S, then `path` typed into the file dialog and
        Return; with `expect_question`, Yes to the dialog's replace
        question."""
        title = "Open" if accelerator == "ctrl+o" else "Save As"
        dialog = self.s.press_until(self.main(), accelerator, lambda w: w.name == title,
                                    f"the {title} dialog", TIMEOUT)
        time.sleep(0.3)
        self.d.focus(dialog)
        self.d.key("ctrl+a")
        self.d.type_text(path)
        time.sleep(0.1)
        self.d.key("Return")
        if expect_question:
            self.d.focus(self.s.wait_for(lambda w: w.name == title and w.id != dialog.id,
                                         TIMEOUT, "the replace question"))
            self.d.key("y")
        return dialog

    def title(self):
        return self.main().name

    def quit(self):
        self.main(focus=True)
        self.d.key("alt+f")
        time.sleep(0.3)
        self.d.key("x")
        code, out, err = self.s.finish(TIMEOUT)
        assert code == 0, f"exit code {code}; stderr:\n{err}"


def content(path):
    with open(path, "rb") as f:
        return f.read()


# Settings ------------------------------------------------------------------

def settings_garbage(c):
    c.write_settings(b"\x00\xff[[[=\n\x01]]\n=\x7f" * 50)
    c.start()
    c.main()
    c.no_message_box()
    c.answers()
    c.quit()


def settings_unreadable(c):
    c.write_settings(VALID_SETTINGS, mode=0o000)
    c.start()
    c.main()
    c.no_message_box()
    c.answers()
    c.quit()
    os.chmod(c.settings, 0o644)
    assert content(c.settings) == VALID_SETTINGS.encode(), "the unreadable settings changed"


def settings_folder_unwritable(c):
    c.write_settings(VALID_SETTINGS, folder_mode=0o555)
    os.chmod(c.settings, 0o444)
    saved = c.file("saved")
    c.start()
    c.main()
    c.file_dialog("ctrl+o", saved)  # a new recent file that cannot be written at exit
    c.s.wait_for(lambda w: w.name == "Corvastin - saved", TIMEOUT, "the new title")
    c.quit()
    assert content(c.settings) == VALID_SETTINGS.encode(), "the old settings changed"


def settings_recent_files_missing(c):
    c.write_settings("[Recent%20File%20List]\n" + "".join(
        f"File{i}=/nowhere/missing{i}\n" for i in range(1, 5)))
    c.start()
    c.main()
    c.no_message_box()
    c.answers()
    c.quit()


# Open ----------------------------------------------------------------------

def open_missing_on_the_command_line(c):
    c.start(os.path.join(c.home, "missing"))
    c.answer_message_box()
    code, out, err = c.s.finish(TIMEOUT)
    assert code > 0, f"exit code {code}: the failed start-up should say so"


def open_without_permission(c):
    secret = c.file("secret", b"data", mode=0o200)
    c.start()
    c.play_a_little()
    before = c.board_picture()
    c.file_dialog("ctrl+o", secret)
    c.answer_message_box()
    assert c.title() == "Corvastin - Untitled", c.title()
    assert c.board_picture() == before, "the board changed"
    c.answers()
    c.quit()
    os.chmod(secret, 0o600)
    assert content(secret) == b"data"


def open_a_directory(c):
    folder = c.folder("folder")
    c.start(folder)
    c.answer_message_box()
    code, out, err = c.s.finish(TIMEOUT)
    assert code > 0, f"exit code {code}"
    assert os.path.isdir(folder)


def open_a_fifo(c):
    fifo = os.path.join(c.home, "fifo")
    os.mkfifo(fifo, 0o666)
    c.own(fifo)
    c.start()
    c.play_a_little()
    before = c.board_picture()
    started = time.monotonic()
    c.file_dialog("ctrl+o", fifo)
    c.s.wait_for(lambda w: kind(w) == "main" and w.name == "Corvastin - fifo" or
                 kind(w) == "message", TIMEOUT, "the FIFO opened or refused")
    if any(kind(w) == "message" for w in c.s.windows()):
        c.answer_message_box()
    assert time.monotonic() - started < 10, "opening a FIFO waited for a writer"
    assert c.board_picture() == before, "the board changed"
    c.answers()
    c.quit()
    assert stat.S_ISFIFO(os.stat(fifo).st_mode)


def open_a_2_gib_sparse_file(c):
    sparse = c.file("sparse")
    os.truncate(sparse, SPARSE_SIZE)
    c.start()
    c.play_a_little()
    before = c.board_picture()
    started = time.monotonic()
    c.file_dialog("ctrl+o", sparse)
    c.s.wait_for(lambda w: w.name == "Corvastin - sparse", TIMEOUT, "the new title")
    took = time.monotonic() - started
    assert took < 5, f"opening took {took:.1f} s"
    assert c.board_picture() == before, "the board changed"
    c.answers()
    c.quit()
    info = os.stat(sparse)
    assert info.st_size == SPARSE_SIZE and info.st_blocks == 0, "the sparse file changed"


# Save ----------------------------------------------------------------------

def save_into_an_unwritable_folder(c):
    locked = c.folder("locked", mode=0o555)
    old = c.file("locked-old", b"old")
    os.rename(old, os.path.join(locked, "old"))
    c.start()
    c.play_a_little()
    before = c.board_picture()
    c.file_dialog("ctrl+s", os.path.join(locked, "new"))
    c.answer_message_box()
    assert c.title() == "Corvastin - Untitled", c.title()
    assert c.board_picture() == before, "the board changed"
    c.answers()
    c.quit()
    assert sorted(os.listdir(locked)) == ["old"], os.listdir(locked)
    assert content(os.path.join(locked, "old")) == b"old"


def save_onto_a_directory(c):
    folder = c.folder("target")
    inner = c.file("inner", b"inside")
    os.rename(inner, os.path.join(folder, "inner"))
    c.start()
    c.play_a_little()
    before = c.board_picture()
    dialog = c.file_dialog("ctrl+s", folder)
    # The dialog does not take a folder as the file to save: it opens it and
    # stays; whatever comes, nothing may be written over the folder.
    time.sleep(0.8)
    for _ in range(5):
        if any(kind(w) == "message" for w in c.s.windows()):
            c.answer_message_box()
        elif any(w.id == dialog.id for w in c.s.windows()):
            c.d.key("Escape")
            time.sleep(0.3)
        else:
            break
    assert c.title() == "Corvastin - Untitled", c.title()
    assert c.board_picture() == before, "the board changed"
    c.answers()
    c.quit()
    assert os.listdir(folder) == ["inner"] and content(os.path.join(folder, "inner")) == b"inside"


def save_over_a_read_only_file(c):
    precious = c.file("precious", b"precious data", mode=0o444)
    c.start()
    c.play_a_little()
    before = c.board_picture()
    c.file_dialog("ctrl+s", precious, expect_question=True)
    c.answer_message_box()
    assert c.title() == "Corvastin - Untitled", c.title()
    assert c.board_picture() == before, "the board changed"
    c.answers()
    c.quit()
    assert content(precious) == b"precious data"


# No display ----------------------------------------------------------------

def no_display(binary):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for display in (None, ":99999"):
        if display:
            env["DISPLAY"] = display
        run = subprocess.run([binary], env=env, capture_output=True, timeout=TIMEOUT)
        err = run.stderr.decode(errors="replace").strip()
        assert run.returncode > 0, f"DISPLAY={display}: exit {run.returncode} (a signal when < 0)"
        lines = [line for line in err.splitlines() if line.strip()]
        assert len(lines) == 1, f"DISPLAY={display}: not one line:\n{err}"


CASES = [settings_garbage, settings_unreadable, settings_folder_unwritable,
         settings_recent_files_missing, open_missing_on_the_command_line,
         open_without_permission, open_a_directory, open_a_fifo, open_a_2_gib_sparse_file,
         save_into_an_unwritable_folder, save_onto_a_directory, save_over_a_read_only_file]


def main():
    binary = os.path.realpath(sys.argv[1])
    wanted = set(sys.argv[2:])
    failed = 0
    tried = 0
    for case in CASES + [no_display]:
        if wanted and case.__name__ not in wanted:
            continue
        tried += 1
        started = time.monotonic()
        try:
            if case is no_display:
                case(binary)
            else:
                with xsession.Session(binary, user=USER) as session:
                    case(Case(session))
            print(f"ok   {case.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL {case.__name__}\n{traceback.format_exc()}", flush=True)
    print(f"{tried} faults tried, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
