"""The program as its user meets it, in an X server without a window
manager: start-up, a game, the file commands, the recent-file list in the
settings file, and the exit by the menu."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from xharness import CYAN, MAIN_SIZE, WHITE, YELLOW, YELLOW_WINS, case, titled, until

MAIN = "Corvastin - Untitled"


def start_main(p, *args, title=MAIN, env=None):
    p.start(*args, env=env)
    return p.wait_for(titled(title), what=f"the main window {title!r}")


def board_of(p, main):
    board = p.board(main)
    assert board.whole, f"the board is cut off: {board}"
    return board


def write(path, content):
    with open(path, "wb") as f:
        f.write(content)
    return path


@case()
def starts_with_the_untitled_window_of_fixed_size_and_no_setup_dialog(p):
    main = start_main(p)
    assert (main.width, main.height) == MAIN_SIZE, main
    # The first paint shows the board; no game and no dialog have begun.
    board_of(p, main)
    time.sleep(0.3)
    assert any(w.id == main.id for w in p.windows()), "the main window went away"
    assert not [w for w in p.windows() if w.name == "Dialog"], p.windows()
    p.shot("start")
    assert p.quit() == 0


@case()
def a_launchers_startup_notification_ends_when_the_main_window_shows(p):
    """A desktop starting the program from its entry (StartupNotify=true)
    hands it DESKTOP_STARTUP_ID and shows it starting (a busy pointer, a
    dock's spinner) until the program sends "remove" with that id, which it
    does once its window shows, and once only."""
    listener = p.display.startup_messages()
    startup_id = f"corvastin-e2e-{os.getpid()}_TIME0"
    main = start_main(p, env={"DESKTOP_STARTUP_ID": startup_id})
    removed = ("remove", {"ID": startup_id})
    until(lambda: removed in listener.read(), what=f"the removal of the startup {startup_id}")
    board_of(p, main)
    assert p.quit() == 0
    assert listener.read().count(removed) == 1, listener.read()
    listener.close()


# What the program itself asks the server and waits for at start-up: the
# keyboard focus for its window and the lock keys' states.
OWN_QUESTIONS = {"SetInputFocus", "XKEYBOARD.GetIndicatorState"}


@case()
def the_board_reaches_the_server_before_the_program_asks_for_the_focus_or_the_lock_keys(p):
    # Over a remote link every question that waits for the answer holds
    # what comes after it up by a round trip: the program's own come after
    # its first paint. The harness's proxy sees the requests in their order.
    proxy = p.server.proxy()
    main = start_main(p, env={"DISPLAY": proxy.name})
    board_of(p, main)
    until(lambda: OWN_QUESTIONS <= set(proxy.report()["start"]["by_request"]),
          what="the program's questions for the focus and the lock keys")
    first_paint = proxy.report()["start"]["to_first_image"]
    assert first_paint is not None, "no image put after the window was mapped"
    asked_before = OWN_QUESTIONS & set(first_paint["by_request"])
    assert not asked_before, f"asked before the first paint: {asked_before}"
    assert p.quit() == 0


@case()
def a_new_game_asks_for_opponents_and_the_first_two_blocks_are_yellow_and_cyan(p):
    main = start_main(p)
    p.new_game(main)
    board = board_of(p, main)
    p.shot("empty-board")

    p.play(main, board, ((0, 24), (1, 24)))
    shown = p.drawn(main, board, (0, 24), (1, 24))
    p.shot("two-blocks")
    assert shown.pixel(*board.cell(0, 24)) == YELLOW, shown.pixel(*board.cell(0, 24))
    assert shown.pixel(*board.cell(1, 24)) == CYAN, shown.pixel(*board.cell(1, 24))
    # Both on the bottom row: nothing above them.
    assert shown.pixel(*board.cell(0, 23)) == WHITE, shown.pixel(*board.cell(0, 23))
    assert p.quit() == 0


@case()
def a_win_shows_the_end_box_and_then_the_setup_dialog_again(p):
    main = start_main(p)
    p.new_game(main)
    board = board_of(p, main)

    p.play(main, board, YELLOW_WINS)

    # The box captioned with the application name, over the winning board.
    box = p.wait_for("message", what="the end-of-game box")
    p.shot("end-box")
    shown = p.display.picture(main)
    assert shown.pixel(*board.cell(3, 24)) == YELLOW, shown.pixel(*board.cell(3, 24))
    p.display.key("Return", box)

    p.wait_for("setup", what="the setup dialog of the next game")
    p.shot("setup-again")
    p.answer("setup", "Escape")
    assert p.quit() == 0


@case()
def save_as_writes_an_empty_file_and_open_retitles_and_the_exit_lists_it_as_file1(p):
    main = start_main(p)

    saved = os.path.join(p.home, "saved game")
    p.display.key("ctrl+s", main)
    p.answer_file_dialog("Save As", saved)
    p.wait_for(titled("Corvastin - saved game"), what="the saved file's title")
    assert os.path.isfile(saved) and os.path.getsize(saved) == 0, saved

    notes = write(os.path.join(p.home, "notes"), b"not ours")
    p.display.key("ctrl+o", main)
    p.answer_file_dialog("Open", notes)
    p.wait_for(titled("Corvastin - notes"), what="the opened file's title")
    p.shot("opened")
    assert os.path.getsize(notes) == 8

    assert p.quit() == 0
    recent = p.settings().get("Recent File List", {})
    assert recent.get("File1") == notes, f"{p.settings_file}: {recent}"
    assert recent.get("File2") == saved, f"{p.settings_file}: {recent}"


@case()
def save_of_a_file_with_content_asks_before_replacing_it_and_no_keeps_it(p):
    notes = write(os.path.join(p.home, "notes"), b"not ours")
    main = start_main(p, notes, title="Corvastin - notes")

    # Not a silent rewrite: Save As, proposing the file itself.
    p.display.key("ctrl+s", main)
    dialog = p.wait_for(titled("Save As"), what="the Save As dialog")
    p.display.key("Return", dialog)
    # Its question, over it; No (Esc), and the keyboard is back in the
    # dialog without anybody's help: the next Esc closes it.
    question = p.wait_for(lambda w: w.name == "Save As" and w.id != dialog.id,
                          what="the question before replacing")
    p.shot("question")
    until(lambda: p.display.focused() == question.id, what="keyboard in the question")
    p.display.key("Escape")
    p.wait_gone(lambda w: w.id == question.id, what="the question")
    until(lambda: p.display.focused() == dialog.id, what="keyboard back in the dialog")
    p.display.key("Escape")
    p.wait_gone(titled("Save As"), what="the Save As dialog")
    with open(notes, "rb") as f:
        assert f.read() == b"not ours"
    assert p.quit() == 0


@case()
def a_file_named_on_the_command_line_opens_and_one_that_cannot_ends_with_a_failure(p):
    board = write(os.path.join(p.home, "board"), b"")
    start_main(p, board, title="Corvastin - board")
    assert p.quit() == 0

    p.start(os.path.join(p.home, "missing"))
    box = p.wait_for("message", what="the message that the file cannot be opened")
    assert not [w for w in p.windows() if w.name == MAIN], p.windows()
    p.shot("cannot-open")
    p.display.key("Return", box)
    assert p.finish() != 0


@case(server=False)
def help_and_version_answer_on_standard_output_with_no_display(p):
    """--help and --version print and end with 0 before anything needs a
    display, and touch nothing else (no settings are written); "--" makes
    a later --help a file name again."""
    home = tempfile.mkdtemp(prefix="corvastin-help-")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), LANG="C.UTF-8")

    def run(*args):
        return subprocess.run([p.binary, *args], env=env, cwd=home, capture_output=True,
                              timeout=p.timeout, text=True)

    for args in (["--help"], ["a-file", "-style", "fusion", "--help"]):
        done = run(*args)
        assert (done.returncode, done.stderr) == (0, ""), (args, done)
        lines = done.stdout.splitlines()
        assert lines[0] == "Usage: corvastin [OPTION]... [FILE]", (args, lines)
        for option in ("--help", "--version", "/p FILE", "/dde", "-platform NAME", "Exit status"):
            assert option in done.stdout, (option, done.stdout)
    done = run("--version")
    assert (done.returncode, done.stderr) == (0, ""), done
    assert re.fullmatch(r"corvastin \d+(\.\d+)+\n", done.stdout), done.stdout
    assert os.listdir(home) == [], os.listdir(home)

    done = run("--", "--help")
    assert done.returncode == 1 and "no display" in done.stderr, done
    shutil.rmtree(home)


@case()
def the_open_dialog_speaks_the_users_language_and_keeps_its_framework_texts(p):
    """Qt's own texts follow the locale (here Japanese through LANGUAGE,
    which Qt reads, and the C locale): the labels and buttons of the Open
    dialog differ, while its title stays the framework's "Open". The
    screenshots show both for the reader; the exact texts are checked in
    process (tests/locale/)."""
    rows = {}
    for name, locale in (("japanese", {"LANGUAGE": "ja"}), ("c", {})):
        p.extra_env = locale
        main = start_main(p)
        p.display.key("ctrl+o", main)
        dialog = p.wait_for(titled("Open"), what=f"the Open dialog ({name})")
        time.sleep(0.5)  # its file list fills in after it shows
        p.shot(f"open-dialog-{name}")
        # The bottom of the dialog: the file type row and the buttons.
        rows[name] = p.display.picture(dialog).crop(0, dialog.height - 40, dialog.width, 40)
        p.display.key("Escape", dialog)
        p.wait_gone(lambda w: w.id == dialog.id, what="the Open dialog")
        assert p.quit() == 0
        assert "translation" not in p.output().lower(), p.output()
    box = rows["japanese"].difference_box(rows["c"])
    assert box is not None, "the Open dialog reads the same in Japanese and in the C locale"
