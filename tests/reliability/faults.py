"""Faults injected into the real program in a private X server: broken
settings, files that cannot be opened or saved through the program's own
dialogs and command line, and no X display at all. For each: the program
goes on (or, at start-up, ends cleanly), tells the user in a message box
where a user must know, and loses nothing.

Each fault is one case (tests/harness/run.py runs it), with the program as an
unprivileged user when the tests run as root, so that permissions hold.
"""

import fcntl
import os
import signal
import socket
import stat
import subprocess
import time

from xharness import (YELLOW_WINS, Program, ScreenReader, SessionBus, XServer, case, kind, titled,
                      until)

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


def play_a_little(p):
    """Ctrl+N, Esc in the setup dialog, three blocks: something to lose."""
    main = p.main()
    p.new_game(main)
    p.play(main, p.board(main), ((3, 24), (7, 24), (7, 23)))


def file_dialog(p, accelerator, path, expect_question=False):
    """Ctrl+O or Ctrl+S, then `path` typed into the file dialog and Return;
    with `expect_question`, Yes to the dialog's replace question."""
    title = "Open" if accelerator == "ctrl+o" else "Save As"
    p.press_until(p.main(), accelerator, titled(title), f"the {title} dialog")
    dialog = p.answer_file_dialog(title, path, closes=False)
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
    p.new_game()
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
    p.new_game()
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
    p.new_game()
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
    p.new_game()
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


# The session ends without a close -------------------------------------------

# The states a session can be in when it ends: what is open then.
STATES = ("game", "setup dialog", "Open dialog", "about box", "end box")


def into(p, state):
    """A file opened first, so that the session has a recent file of its
    own, then the program brought into `state`; the file's path."""
    opened = file(p, f"opened in {state}")
    file_dialog(p, "ctrl+o", opened)
    main = p.wait_for(lambda w: w.name == f"Corvastin - opened in {state}", what="the opened file")
    if state == "game":
        play_a_little(p)
    elif state == "setup dialog":
        p.press_until(main, "ctrl+n", "setup", "the setup dialog")
    elif state == "Open dialog":
        p.press_until(main, "ctrl+o", "file", "the Open dialog")
    elif state == "about box":
        p.display.key("alt+h", main)
        p.wait_for("popup", what="the help menu")
        p.display.key("a")
        p.wait_for("about", what="the about box")
    elif state == "end box":
        p.new_game(main)
        p.play(main, p.board(main), YELLOW_WINS)
        p.wait_for("message", what="the end box")
    return opened


def recent(p):
    return [v for k, v in sorted(p.settings().get("Recent File List", {}).items())]


def ends_on_one_line(p, code, words):
    """The program ends with `code`, by itself and not by a signal, having
    said one line with `words` in it."""
    got = p.finish()
    said = [line for line in p.output(last_start=True).splitlines() if line.strip()]
    assert got == code, f"exit {got} (a signal when < 0); output: {said}"
    if words is None:
        assert not said, f"output: {said}"
        return
    assert len(said) == 1 and words in said[0], f"not one line about {words!r}: {said}"


@case(unprivileged=True)
def display_killed_in_every_state(p):
    """The X server dies with each window open: the session's recent file
    is written, one line says why, the status is 1."""
    for state in STATES:
        with XServer(log_dir=p.out) as server:
            run = Program(server, p.binary, os.path.join(p.out, state), user=p.user, timeout=p.timeout)
            try:
                run.start()
                opened = into(run, state)
                server.kill()
                ends_on_one_line(run, 1, "lost the connection to the display")
                assert recent(run)[:1] == [opened], f"{state}: {recent(run)}"
            finally:
                run.stop()


@case(unprivileged=True)
def client_killed_in_every_state(p):
    """xkill on the main window, with each window open: as a lost display."""
    for state in STATES:
        p.start()
        opened = into(p, state)
        p.display.kill_client(p.main())
        ends_on_one_line(p, 1, "lost the connection to the display")
        assert recent(p)[:1] == [opened], f"{state}: {recent(p)}"


@case()
def link_cut_on_the_way_to_the_server(p):
    """The connection breaks only in the direction the program writes: it
    learns of it by its next request, a click's picture, and the write
    fails. As a lost display, not an end by SIGPIPE without a word."""
    proxy = p.server.proxy()
    p.start(env={"DISPLAY": proxy.name})
    opened = into(p, "game")
    main = p.main()
    board = p.board(main)
    proxy.cut_requests()
    p.click_cell(main, board, 12, 24)
    ends_on_one_line(p, 1, "lost the connection to the display")
    assert recent(p)[:1] == [opened], recent(p)


@case(unprivileged=True)
def main_window_destroyed_by_another_client(p):
    p.start()
    opened = into(p, "game")
    p.display.destroy(p.main())
    ends_on_one_line(p, 1, "main window was destroyed")
    assert recent(p)[:1] == [opened], recent(p)


@case(unprivileged=True)
def end_signals_close_in_every_state(p):
    """SIGTERM, SIGINT and SIGHUP, each in every state: the program ends as
    its main window's close ends it: nothing asked, nothing said, the
    recent file written, status 0."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        for state in STATES:
            p.start()
            opened = into(p, state)
            p.process.send_signal(number)
            ends_on_one_line(p, 0, None)
            assert recent(p)[:1] == [opened], f"{number.name} in the {state}: {recent(p)}"


@case(unprivileged=True)
def end_signal_at_the_replace_question_replaces_nothing(p):
    """The signal comes while Save As asks whether to replace a file with
    content: the program ends as a close does, and the file is as it was."""
    precious = file(p, "precious", b"precious data")
    p.start()
    play_a_little(p)
    file_dialog(p, "ctrl+s", precious)
    # The question is captioned as the dialog it comes from.
    until(lambda: len([w for w in p.windows() if w.name == "Save As"]) == 2, p.timeout,
          "the replace question")
    p.process.send_signal(signal.SIGTERM)
    ends_on_one_line(p, 0, None)
    assert content(precious) == b"precious data"


@case(unprivileged=True)
def ignored_hang_up_stays_ignored(p):
    """Started under nohup, the program outlives its terminal."""
    p.wrapper = ["nohup"]
    p.start()
    main = p.main()
    p.process.send_signal(signal.SIGHUP)
    time.sleep(0.5)
    assert p.process.poll() is None, "SIGHUP ended a program started under nohup"
    assert main in p.windows()
    quits(p)


# Start-up ------------------------------------------------------------------

@case()
def bad_platforms_say_so_on_one_line(p):
    """A platform that does not exist or names nothing: one line, status 1,
    no abort."""
    for args, env in ((["-platform", "garbage"], {}), (["-platform"], {}), (["-platform", ""], {}),
                      ([], {"QT_QPA_PLATFORM": "garbage"}),
                      ([], {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "nowhere"})):
        p.start(*args, env=env)
        ends_on_one_line(p, 1, "cannot show a window")


@case()
def start_while_the_server_resets(p):
    """The server drops the first connection (as one that resets when its
    last client left): the program starts all the same, and the start made
    again still ends the launcher's startup notification."""
    listener = p.display.startup_messages()
    proxy = p.server.proxy()
    proxy.drop(1)
    startup_id = f"corvastin-reset-{os.getpid()}_TIME0"
    p.start(env={"DISPLAY": proxy.name, "DESKTOP_STARTUP_ID": startup_id})
    p.main()
    until(lambda: ("remove", {"ID": startup_id}) in listener.read(),
          what=f"the removal of the startup {startup_id}")
    listener.close()
    p.new_game()
    quits(p)


@case(unprivileged=True)
def an_empty_file_name_on_the_command_line(p):
    p.start("")
    p.answer("message", "Return", what="the message box")
    code = p.finish()
    assert code == 1, f"exit code {code}"


# Settings shared and damaged -------------------------------------------------

@case(unprivileged=True)
def two_instances_closing_together_keep_both_recent_files(p):
    """Each of two instances opens a file of its own; they end at the same
    moment (a signal to both), or one right after the other by the menu:
    both files are in the list, the one that closed last on top."""
    others = Program(p.server, p.binary, os.path.join(p.out, "other"), user=p.user, timeout=p.timeout)
    try:
        for round_ in range(4):
            pair = (p, others)
            opened = []
            for n, run in enumerate(pair):
                run.start()
                name = file(p, f"round {round_} instance {n}")
                main = run.wait_for("main", what="the main window")
                run.press_until(main, "ctrl+o", "file", "the Open dialog")
                run.answer_file_dialog("Open", name)
                run.wait_for(lambda w, n=name: w.name == "Corvastin - " + os.path.basename(n),
                             what="the opened file")
                opened.append(name)
            if round_ < 3:
                for run in pair:
                    run.process.send_signal(signal.SIGTERM)
                codes = [run.finish() for run in pair]
                assert codes == [0, 0], codes
                listed = recent(p)
                assert set(opened) <= set(listed[:2]), f"round {round_}: {opened} not both in {listed}"
            else:
                quits(p)
                quits(others)
                listed = recent(p)
                assert listed[:2] == [opened[1], opened[0]], f"{opened} not on top of {listed}"
            assert len(listed) <= 4 and len(set(listed)) == len(listed), listed
    finally:
        others.stop()


@case(unprivileged=True)
def stale_lock_and_leftovers_of_a_killed_writer(p):
    """A writer killed mid-write left Qt's lock file empty, its .rmlock
    with garbage and a temporary copy: the next exit writes at once and
    leaves none of them."""
    write_settings(p, VALID_SETTINGS)
    config = os.path.dirname(p.settings_file)
    # The copy is named as Qt names it: six letters.
    leftovers = [p.settings_file + ".lock", p.settings_file + ".lock.rmlock",
                 p.settings_file + ".AbxCdy"]
    for path, data in zip(leftovers, (b"", b"\x00garbage", b"[Recent%20File%20List]\nFile1=/half")):
        with open(path, "wb") as f:
            f.write(data)
        own(p, path)
    p.start()
    opened = into(p, "game")
    p.display.key("alt+f", p.main())
    p.wait_for("popup", what="the file menu")
    p.display.key("x")
    # Qt would wait 30 s for such a lock to go stale, longer than any wait
    # of the harness.
    code = p.finish()
    assert code == 0, code
    assert recent(p) == [opened, "/nowhere/first", "/nowhere/second"], recent(p)
    assert sorted(os.listdir(config)) == ["Corvastin.conf"], os.listdir(config)


@case(unprivileged=True)
def settings_recent_entries_that_cannot_be_paths(p):
    """Entries too long for a path, or with control characters, are
    dropped when read and gone from the file after the exit."""
    write_settings(p, "[Recent%20File%20List]\nFile1=/" + "x" * 5000 + "\nFile2=/nowhere/a\\tb\n"
                   "File3=/nowhere/kept\nFile4=\"/nowhere/bell\\a\"\n")
    runs_as_usual(p)
    assert recent(p) == ["/nowhere/kept"], recent(p)


# What a file's name shows ----------------------------------------------------

@case(unprivileged=True)
def a_name_that_reorders_text_shows_its_codes_in_the_title(p):
    spoof = file(p, "report\u202efdp.exe")
    p.start(spoof)
    main = p.main()
    assert main.name == "Corvastin - report<U+202E>fdp.exe", main.name
    quits(p)


@case(bus=True)
def replace_on_a_full_disk_says_why(p):
    """Saving over a file on a file system with no room left: the box
    names the reason (read as a screen reader reads it), and the file
    keeps its content."""
    if os.geteuid() != 0:
        print("skipped: a full file system needs root to mount one")
        return
    image = os.path.join(p.home, "disk.img")
    disk = folder(p, "disk")
    with open(image, "wb") as f:
        f.truncate(2 << 20)
    # No blocks kept back for root, who runs the program here.
    subprocess.run(["mkfs.ext4", "-q", "-F", "-m", "0", image], check=True)
    mounted = subprocess.run(["mount", "-o", "loop", image, disk], capture_output=True)
    if mounted.returncode != 0:
        print(f"skipped: cannot mount a file system here: {mounted.stderr.decode().strip()}")
        return
    try:
        os.chmod(disk, 0o777)
        target = os.path.join(disk, "target")
        with open(target, "wb") as f:
            f.write(b"content")
        own(p, target)
        # Full: no block left, and the folder's own block full of names.
        subprocess.run(["dd", "if=/dev/zero", f"of={disk}/fill", "bs=4k"], capture_output=True)
        for n in range(1000):
            try:
                open(os.path.join(disk, f"f{n}"), "w").close()
            except OSError:
                break
        reader = ScreenReader(p.server, p.timeout)
        p.start()
        play_a_little(p)
        file_dialog(p, "ctrl+s", target, expect_question=True)
        box = p.wait_for("message", what="the message box")
        app = reader.application(p.process.pid)
        said = until(lambda: [n.name for n in reader.walk(app) if "target" in (n.name or "")],
                     p.timeout, "the box's text")
        assert any("No space left on device" in text for text in said), said
        p.answer(lambda w: w.id == box.id, "Return", what="the message box")
        quits(p)
        assert content(target) == b"content"
    finally:
        subprocess.run(["umount", disk])


# Settings that fight back ---------------------------------------------------

def said(p):
    return [line for line in p.output(last_start=True).splitlines() if line.strip()]


def opened_at_start(p, name):
    """Starts the program with a file of its own named `name` on the command
    line; the file's path, once the title shows it."""
    path = file(p, name)
    p.start(path)
    p.wait_for(titled("Corvastin - " + name), what=f"the title of {name}")
    return path


@case(unprivileged=True)
def settings_that_are_not_a_file_are_neither_opened_nor_written(p):
    """A FIFO, a socket or a device where the settings file should be: the
    program starts at once with no recent files, says so on one line, ends
    at a signal with 0, and leaves the thing as it was."""
    config = os.path.dirname(p.settings_file)
    os.makedirs(config, exist_ok=True)
    own(p, config)
    for what in ("fifo", "socket", "device"):
        if what == "fifo":
            os.mkfifo(p.settings_file, 0o666)
        elif what == "socket":
            listening = socket.socket(socket.AF_UNIX)
            here = os.getcwd()
            os.chdir(config)  # the full path is too long for a socket's address
            try:
                listening.bind(os.path.basename(p.settings_file))
            finally:
                os.chdir(here)
        else:
            os.symlink("/dev/zero", p.settings_file)
        before = os.lstat(p.settings_file)
        try:
            opened_at_start(p, f"opened with a {what}")
            p.process.send_signal(signal.SIGTERM)
            assert p.finish() == 0, f"{what}: {said(p)}"
            lines = said(p)
            assert len(lines) == 1 and "not used" in lines[0], f"{what}: {lines}"
            after = os.lstat(p.settings_file)
            assert (after.st_ino, stat.S_IFMT(after.st_mode)) == (before.st_ino, stat.S_IFMT(before.st_mode)), what
        finally:
            if what == "socket":
                listening.close()
            os.unlink(p.settings_file)


class FolderLocked:
    """The settings folder's lock, held by another process (this one) while
    the block runs."""

    def __init__(self, p):
        self.folder = os.path.dirname(p.settings_file)

    def __enter__(self):
        self.fd = os.open(self.folder, os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(self.fd, fcntl.LOCK_EX)
        return self

    def __exit__(self, *exc):
        os.close(self.fd)


def instances(p, count):
    runs = [p] + [Program(p.server, p.binary, os.path.join(p.out, f"instance {n}"), user=p.user,
                          timeout=p.timeout) for n in range(1, count)]
    return runs


@case(unprivileged=True, timeout=60)
def recent_files_are_merged_under_the_lock_or_not_written(p):
    """With another writer holding the settings folder's lock, two instances
    ending together write nothing blind: the file stays as it was, and each
    names on one line the file it could not keep. Then twenty instances end
    together, each with a file of its own: the list holds four of them, no
    other entry, and every instance ends at once with 0 and nothing said."""
    write_settings(p, VALID_SETTINGS)
    runs = instances(p, 20)
    try:
        with FolderLocked(p):
            names = [opened_at_start(run, f"held {n}") for n, run in enumerate(runs[:2])]
            for run in runs[:2]:
                run.process.send_signal(signal.SIGTERM)
            for run, name in zip(runs[:2], names):
                assert run.finish() == 0
                lines = said(run)
                assert len(lines) == 1 and "in use" in lines[0] and name in lines[0], lines
            assert content(p.settings_file) == VALID_SETTINGS.encode(), content(p.settings_file)
        for round_ in range(2):
            names = [opened_at_start(run, f"round {round_} instance {n}") for n, run in enumerate(runs)]
            for run in runs:
                run.process.send_signal(signal.SIGTERM)
            for run in runs:
                # Not a speed target: an instance held up by a lock waits 30 s.
                assert run.finish(timeout=15) == 0
                assert not said(run), said(run)
            listed = recent(p)
            assert len(listed) == 4 and len(set(listed)) == 4 and set(listed) <= set(names), listed
    finally:
        for run in runs[1:]:
            run.stop()


def qt_lock(p, pid, host, application="corvastin", age=0):
    """Qt's lock file of the settings as a writer left it: its pid, its
    application and its host."""
    path = p.settings_file + ".lock"
    with open(path, "wb") as f:
        f.write(f"{pid}\n{application}\n{host}\n".encode())
    own(p, path)
    if age:
        then = time.time() - age
        os.utime(path, (then, then))
    return path


@case(unprivileged=True)
def a_leftover_lock_of_a_live_process_that_is_no_writer_is_stale(p):
    """A lock of this host's naming a process that runs but writes nothing
    (pid 1, another program, an idle instance of this one) does not hold
    the exit up: the exit writes and the lock is gone. A fresh lock of
    another host's is left, and the exit does not wait for it either: the
    list stays as it was, said on one line; an old one goes by Qt's rules."""
    here = socket.gethostname()
    sleeper = subprocess.Popen(["sleep", "600"])
    idle = Program(p.server, p.binary, os.path.join(p.out, "idle"), user=p.user, timeout=p.timeout)
    try:
        idle.start()
        idle.main()
        for pid, host, age, written in ((1, here, 0, True), (sleeper.pid, here, 0, True),
                                        (idle.process.pid, here, 0, True), (4242, "elsewhere", 0, False),
                                        (4242, "elsewhere", 120, True)):
            write_settings(p, VALID_SETTINGS)
            lock = qt_lock(p, pid, host, age=age)
            opened = opened_at_start(p, f"opened past pid {pid} of {host}")
            p.process.send_signal(signal.SIGTERM)
            # Not a speed target: Qt's own wait for such a lock is 30 s.
            code = p.finish(timeout=10)
            assert code == 0, code
            if written:
                assert recent(p)[:1] == [opened], (pid, host, recent(p))
                assert not os.path.lexists(lock), (pid, host)
                assert not said(p), said(p)
            else:
                assert content(p.settings_file) == VALID_SETTINGS.encode(), (pid, host)
                assert os.path.exists(lock), "another host's live lock was removed"
                lines = said(p)
                assert len(lines) == 1 and "in use" in lines[0], lines
                os.unlink(lock)
        idle.process.send_signal(signal.SIGTERM)
        assert idle.finish() == 0
    finally:
        idle.stop()
        sleeper.kill()
        sleeper.wait()


@case(unprivileged=True)
def the_clean_up_removes_only_what_a_killed_writer_left(p):
    """Files of the user's beside the settings, whatever their names, and
    symbolic links stay through every exit; a temporary copy named as Qt
    names one and made after a killed writer's lock goes with that lock. A
    symbolic link named as the lock goes, and what it points to stays."""
    write_settings(p, VALID_SETTINGS)
    config = os.path.dirname(p.settings_file)
    target = file(p, "pointed to", b"target")
    users = {".backup": b"backup", ".2024v1": b"v1", ".AbCdEf": b"six letters", ".Ab12Cd": b"mixed",
             ".XXXXXX": b"template", ".lock.user": b"mine"}
    an_hour_ago = time.time() - 3600
    for suffix, data in users.items():
        path = p.settings_file + suffix
        with open(path, "wb") as f:
            f.write(data)
        own(p, path)
        os.utime(path, (an_hour_ago, an_hour_ago))
    os.symlink(target, p.settings_file + ".QwErTy")
    kept = sorted(os.listdir(config))
    for round_, lock in enumerate(("none", "fresh", "old", "link")):
        if lock == "fresh":
            qt_lock(p, 999999, socket.gethostname())
            copy = file(p, "copy", b"[Recent%20File%20List]\nFile1=/half")
            os.rename(copy, p.settings_file + ".ZyXwVu")
        elif lock == "old":
            # Older than the user's files by an hour: no writer of that
            # lock wrote them.
            qt_lock(p, 999999, socket.gethostname(), age=7200)
        elif lock == "link":
            os.symlink(target, p.settings_file + ".lock")
            users[".AfterL"] = b"after the link"
            file(p, "after", users[".AfterL"])
            os.rename(os.path.join(p.home, "after"), p.settings_file + ".AfterL")
            kept = sorted(kept + ["Corvastin.conf.AfterL"])
        opened = opened_at_start(p, f"round {round_}")
        quits(p)
        assert recent(p)[:1] == [opened], recent(p)
        assert sorted(os.listdir(config)) == kept, f"with lock {lock}: {sorted(os.listdir(config))}"
        for suffix, data in users.items():
            assert content(p.settings_file + suffix) == data, suffix
        assert content(target) == b"target"


@case()
def a_signal_during_the_start_made_again_is_served(p):
    """SIGTERM while the server holds the first connection, which it then
    drops (as one that resets): the program started again serves the
    signal: status 0, and the file of the command line in the list."""
    proxy = p.server.proxy()
    proxy.hold(1)
    name = file(p, "opened at the start made again")
    p.start(name, env={"DISPLAY": proxy.name})
    until(lambda: proxy.held_count() == 1, p.timeout, "the first connection")
    p.process.send_signal(signal.SIGTERM)
    proxy.release_held()
    code = p.finish()
    assert code == 0, f"exit {code}: {said(p)}"
    assert recent(p)[:1] == [name], recent(p)


@case(bus=True)
def a_screen_reader_status_from_anyone_but_the_bus_freezes_nothing(p):
    """A screen reader that starts after the program finds it. Then, with
    the accessibility bus's launcher stopped, a status change sent by
    another client of the session bus is not the bus's: Ctrl+N still opens
    the setup dialog at once and SIGTERM still ends the program."""
    bus = SessionBus(p.server)
    launcher = None
    try:
        p.start()
        p.main()
        reader = ScreenReader(p.server, p.timeout)
        reader.application(p.process.pid)
        launcher = bus.owner_pid("org.a11y.Bus")
        os.kill(launcher, signal.SIGSTOP)
        main = p.main()
        for _ in range(3):
            bus.properties_changed("/org/a11y/bus", "org.a11y.Status",
                                   {"IsEnabled": False, "ScreenReaderEnabled": False})
            # Not a speed target: a program that asks the stopped bus
            # waits 25 s.
            p.press_until(main, "ctrl+n", "setup", "the setup dialog", timeout=8)
            p.answer("setup", "Escape", what="the setup dialog")
        bus.properties_changed("/org/a11y/bus", "org.a11y.Status", {"IsEnabled": False})
        p.process.send_signal(signal.SIGTERM)
        assert p.finish(timeout=8) == 0
    finally:
        if launcher:
            os.kill(launcher, signal.SIGCONT)
        bus.close()


@case(unprivileged=True)
def a_signal_with_the_server_frozen_writes_the_settings(p):
    """The X server stops answering, then SIGTERM: the settings are on the
    disk although no window can be torn down, and once the server goes on
    the program ends with 0."""
    p.start()
    opened = into(p, "game")
    p.server.freeze()
    try:
        p.process.send_signal(signal.SIGTERM)
        until(lambda: recent(p)[:1] == [opened], 10, "the settings written")
    finally:
        p.server.thaw()
    assert p.finish() == 0


@case()
def the_start_again_variable_from_outside_is_not_trusted(p):
    """What the program tells a start made again, set by anyone else: it
    starts the program again at most twice, and never closes a standard
    descriptor."""
    proxy = p.server.proxy()
    # A platform Qt has no plugin for, on a display that answers: the
    # program starts again, as after a server's reset, until it gives up.
    for value in ("-1000:-1", "0:-1", "-1:", "x:y", "99999999999:3"):
        proxy.mark(value)
        p.start("-platform", "xcbnothing", env={"DISPLAY": proxy.name, "CORVASTIN_START_AGAIN": value})
        code = p.finish(timeout=15)
        assert code == 1, f"{value}: exit {code}"
        starts = proxy.report()[value]["connections"]
        assert starts <= 3, f"{value}: {starts} starts"
    for value in ("0:2", "1:2", "1:0", "2:1", "1:1"):
        p.start(env={"CORVASTIN_START_AGAIN": value})
        p.main()
        fds = [os.readlink(f"/proc/{p.process.pid}/fd/{n}") for n in (0, 1, 2)]
        assert fds[0] == "/dev/null" and fds[1] == fds[2] == os.path.realpath(p.log), f"{value}: {fds}"
        quits(p)


@case(unprivileged=True)
def control_characters_in_a_name_show_as_codes(p):
    """ESC, BEL and a line break in a file's name: the title shows their
    codes, and the name, which could not be read back, is not written to
    the recent files."""
    name = "a\x1b[31mb\x07c\nd"
    path = file(p, name)
    p.start(path)
    main = p.main()
    assert main.name == "Corvastin - a<U+001B>[31mb<U+0007>c<U+000A>d", repr(main.name)
    quits(p)
    written = content(p.settings_file) if os.path.exists(p.settings_file) else b""
    assert b"\x1b" not in written and b"31mb" not in written, written


@case(unprivileged=True)
def a_name_that_is_not_utf8_opens_from_the_command_line(p):
    """A file's name is bytes: one that is not UTF-8 opens, the title shows
    the byte as its value, and the program ends with 0."""
    path = os.path.join(p.home, "").encode() + b"caf\xe9 \xff"
    os.close(os.open(path, os.O_CREAT | os.O_WRONLY, 0o644))
    own(p, path)
    p.start(path)
    main = p.wait_for(lambda w: kind(w) in ("main", "message"), what="the main window or a box")
    assert main.name == "Corvastin - caf<0xE9> <0xFF>", repr(main.name)
    quits(p)
    assert os.path.exists(path)


@case(unprivileged=True)
def a_relative_config_home_is_ignored(p):
    """XDG_CONFIG_HOME that is not absolute names no place: the settings go
    to ~/.config, not below the folder the program was started in."""
    elsewhere = folder(p, "elsewhere")
    name = file(p, "opened")
    p.start(name, cwd=elsewhere, env={"XDG_CONFIG_HOME": "config"})
    p.main()
    quits(p)
    assert os.listdir(elsewhere) == [], os.listdir(elsewhere)
    home_file = os.path.join(p.home, ".config", os.path.relpath(p.settings_file, os.path.join(p.home, "config")))
    with open(home_file, encoding="utf-8") as f:
        assert "opened" in f.read()


@case(server=False)
def raw_bytes_on_standard_error_are_escaped(p):
    """A display's name and the program's own with escape sequences or
    bytes that are not UTF-8: the one line shows them as codes."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for argv0, display, shown in ((b"corvastin", b":\x1b]2;owned\x07", b":\\x1b]2;owned\\x07"),
                                  (b"\x1b[2Jcorv\xffastin", None, b"\\x1b[2Jcorv\\xffastin: ")):
        run_env = {k.encode(): v.encode() for k, v in env.items()}
        if display:
            run_env[b"DISPLAY"] = display
        run = subprocess.run([argv0], executable=p.binary, env=run_env, capture_output=True,
                             timeout=p.timeout)
        assert run.returncode == 1, run.returncode
        lines = [line for line in run.stderr.splitlines() if line.strip()]
        assert len(lines) == 1 and shown in lines[0], lines
        assert not any(b < 0x20 or b == 0x7f for b in lines[0]) and b"\xff" not in lines[0], lines
