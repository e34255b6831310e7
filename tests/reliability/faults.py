"""Faults injected into the real program in a private X server: broken
settings, files that cannot be opened or saved through the program's own
dialogs and command line, and no X display at all. For each: the program
goes on (or, at start-up, ends cleanly), tells the user in a message box
where a user must know, and loses nothing.

Each fault is one case (tests/e2e/run.py runs it), with the program as an
unprivileged user when the tests run as root, so that permissions hold.
"""

import os
import stat
import subprocess
import time

from xharness import case, kind

VALID_SETTINGS = "[Recent%20File%20List]\nFile1=/nowhere/first\nFile2=/nowhere/second\n"
SPARSE_SIZE = 2 << 30


# Helpers -------------------------------------------------------------------

def own(p, *paths):
    if p.user is not None:
        for path in paths:
            os.lchown(path, p.user, p.user)


def file(p, name, data=b"", mode=0o644):
    path = os.path.join(p.home, name)
    with open(path, "wb") as f:
        f.write(data)
    own(p, path)
    os.chmod(path, mode)
    return path


def folder(p, name, mode=0o755):
    path = os.path.join(p.home, name)
    os.makedirs(path, exist_ok=True)
    own(p, path)
    os.chmod(path, mode)
    return path


def write_settings(p, data, mode=0o644, folder_mode=0o755):
    config = os.path.dirname(p.settings_file)
    os.makedirs(config, exist_ok=True)
    with open(p.settings_file, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
    own(p, config, p.settings_file)
    os.chmod(p.settings_file, mode)
    os.chmod(config, folder_mode)


def content(path):
    with open(path, "rb") as f:
        return f.read()


def no_message_box(p, seconds=0.7):
    time.sleep(seconds)
    boxes = [w for w in p.windows() if kind(w) == "message"]
    assert not boxes, f"unexpected message box: {boxes}"


def board_picture(p):
    main = p.main()
    p.display.move(1200, 1000)  # no hover anywhere
    time.sleep(0.3)
    return p.board(main).crop(p.display.picture(main))


def answers(p):
    """The program still takes commands: a new game brings its dialog."""
    p.press_until(p.main(), "ctrl+n", "setup", "the setup dialog")
    p.answer("setup", "Escape", what="the setup dialog")


def play_a_little(p):
    """Ctrl+N, Esc in the setup dialog, three blocks: something to lose."""
    main = p.main()
    answers(p)
    board = p.board(main)
    for column, row in ((3, 24), (7, 24), (7, 23)):
        x, y = board.cell(column, row)
        p.display.click(main.x + x, main.y + y)
        time.sleep(0.1)


def file_dialog(p, accelerator, path, expect_question=False):
    """Ctrl+O or Ctrl+S, then `path` typed into the file dialog and Return;
    with `expect_question`, Yes to the dialog's replace question."""
    title = "Open" if accelerator == "ctrl+o" else "Save As"
    dialog = p.press_until(p.main(), accelerator, lambda w: w.name == title, f"the {title} dialog")
    time.sleep(0.3)
    p.display.key("ctrl+a", dialog)
    p.display.type_text(path)
    time.sleep(0.1)
    p.display.key("Return")
    if expect_question:
        p.answer(lambda w: w.name == title and w.id != dialog.id, "y", what="the replace question",
                 closes=False)
    return dialog


def title(p):
    return p.main().name


def quits(p):
    code = p.quit()
    assert code == 0, f"exit code {code}; output:\n{p.output()}"


def loses_nothing(p, attempt):
    """A game in progress, then `attempt`, which fails and is answered:
    the document is still the untitled one, the board as it was, and the
    program takes commands and ends with 0."""
    p.start()
    play_a_little(p)
    before = board_picture(p)
    attempt()
    assert title(p) == "Corvastin - Untitled", title(p)
    assert board_picture(p) == before, "the board changed"
    answers(p)
    quits(p)


def refused(p, accelerator, path, expect_question=False):
    """The file dialog answered with `path`, and the message that follows."""
    file_dialog(p, accelerator, path, expect_question)
    p.answer("message", "Return", what="the message box")


def runs_as_usual(p):
    """Starts with no message box, takes commands, and ends with 0."""
    p.start()
    p.main()
    no_message_box(p)
    answers(p)
    quits(p)


# Settings ------------------------------------------------------------------

@case(unprivileged=True)
def settings_garbage(p):
    write_settings(p, b"\x00\xff[[[=\n\x01]]\n=\x7f" * 50)
    runs_as_usual(p)


@case(unprivileged=True)
def settings_unreadable(p):
    write_settings(p, VALID_SETTINGS, mode=0o000)
    runs_as_usual(p)
    os.chmod(p.settings_file, 0o644)
    assert content(p.settings_file) == VALID_SETTINGS.encode(), "the unreadable settings changed"


@case(unprivileged=True)
def settings_folder_unwritable(p):
    write_settings(p, VALID_SETTINGS, folder_mode=0o555)
    os.chmod(p.settings_file, 0o444)
    saved = file(p, "saved")
    p.start()
    p.main()
    file_dialog(p, "ctrl+o", saved)  # a new recent file that cannot be written at exit
    p.wait_for(lambda w: w.name == "Corvastin - saved", what="the new title")
    quits(p)
    assert content(p.settings_file) == VALID_SETTINGS.encode(), "the old settings changed"


@case(unprivileged=True)
def settings_recent_files_missing(p):
    write_settings(p, "[Recent%20File%20List]\n" + "".join(
        f"File{i}=/nowhere/missing{i}\n" for i in range(1, 5)))
    runs_as_usual(p)


# Open ----------------------------------------------------------------------

@case(unprivileged=True)
def open_missing_on_the_command_line(p):
    p.start(os.path.join(p.home, "missing"))
    p.answer("message", "Return", what="the message box")
    code = p.finish()
    assert code > 0, f"exit code {code}: the failed start-up should say so"


@case(unprivileged=True)
def open_without_permission(p):
    secret = file(p, "secret", b"data", mode=0o200)
    loses_nothing(p, lambda: refused(p, "ctrl+o", secret))
    os.chmod(secret, 0o600)
    assert content(secret) == b"data"


@case(unprivileged=True)
def open_a_directory(p):
    target = folder(p, "folder")
    p.start(target)
    p.answer("message", "Return", what="the message box")
    code = p.finish()
    assert code > 0, f"exit code {code}"
    assert os.path.isdir(target)


@case(unprivileged=True)
def open_a_fifo(p):
    fifo = os.path.join(p.home, "fifo")
    os.mkfifo(fifo, 0o666)
    own(p, fifo)
    p.start()
    play_a_little(p)
    before = board_picture(p)
    started = time.monotonic()
    file_dialog(p, "ctrl+o", fifo)
    p.wait_for(lambda w: w.name == "Corvastin - fifo" or kind(w) == "message",
               what="the FIFO opened or refused")
    if any(kind(w) == "message" for w in p.windows()):
        p.answer("message", "Return", what="the message box")
    # Not a speed target: a program that waits for a writer never gets here.
    assert time.monotonic() - started < 10, "opening a FIFO waited for a writer"
    assert board_picture(p) == before, "the board changed"
    answers(p)
    quits(p)
    assert stat.S_ISFIFO(os.stat(fifo).st_mode)


@case(unprivileged=True)
def open_a_2_gib_sparse_file(p):
    sparse = file(p, "sparse")
    os.truncate(sparse, SPARSE_SIZE)
    p.start()
    play_a_little(p)
    before = board_picture(p)
    started = time.monotonic()
    file_dialog(p, "ctrl+o", sparse)
    p.wait_for(lambda w: w.name == "Corvastin - sparse", what="the new title")
    # Not a speed target: reading 2 GiB would take far longer.
    took = time.monotonic() - started
    assert took < 5, f"opening took {took:.1f} s"
    assert board_picture(p) == before, "the board changed"
    answers(p)
    quits(p)
    info = os.stat(sparse)
    assert info.st_size == SPARSE_SIZE and info.st_blocks == 0, "the sparse file changed"


# Save ----------------------------------------------------------------------

@case(unprivileged=True)
def save_into_an_unwritable_folder(p):
    locked = folder(p, "locked", mode=0o555)
    old = file(p, "locked-old", b"old")
    os.rename(old, os.path.join(locked, "old"))
    loses_nothing(p, lambda: refused(p, "ctrl+s", os.path.join(locked, "new")))
    assert sorted(os.listdir(locked)) == ["old"], os.listdir(locked)
    assert content(os.path.join(locked, "old")) == b"old"


@case(unprivileged=True)
def save_onto_a_directory(p):
    target = folder(p, "target")
    inner = file(p, "inner", b"inside")
    os.rename(inner, os.path.join(target, "inner"))

    def attempt():
        dialog = file_dialog(p, "ctrl+s", target)
        # The dialog does not take a folder as the file to save: it opens it
        # and stays; whatever comes, nothing may be written over the folder.
        time.sleep(0.8)
        for _ in range(5):
            if any(kind(w) == "message" for w in p.windows()):
                p.answer("message", "Return", what="the message box")
            elif any(w.id == dialog.id for w in p.windows()):
                p.display.key("Escape")
                time.sleep(0.3)
            else:
                break
    loses_nothing(p, attempt)
    assert os.listdir(target) == ["inner"] and content(os.path.join(target, "inner")) == b"inside"


@case(unprivileged=True)
def save_over_a_read_only_file(p):
    precious = file(p, "precious", b"precious data", mode=0o444)
    loses_nothing(p, lambda: refused(p, "ctrl+s", precious, expect_question=True))
    assert content(precious) == b"precious data"


# No display ----------------------------------------------------------------

@case(server=False)
def no_display(p):
    """Without a display, or with one that does not answer, the program
    says so on one line and ends with 1, not by a signal."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for display in (None, ":99999"):
        if display:
            env["DISPLAY"] = display
        run = subprocess.run([p.binary], env=env, capture_output=True, timeout=p.timeout)
        err = run.stderr.decode(errors="replace").strip()
        assert run.returncode == 1, f"DISPLAY={display}: exit {run.returncode} (a signal when < 0)"
        lines = [line for line in err.splitlines() if line.strip()]
        assert len(lines) == 1, f"DISPLAY={display}: not one line:\n{err}"
        assert "display" in lines[0], f"DISPLAY={display}: {lines[0]}"
