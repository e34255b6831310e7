"""The program in a Wayland session with XWayland, as GNOME and Plasma run
one: started as a user starts it (no platform named), it is an X client of
XWayland, with its title, its fixed size and its lock-key panes, and a game
is played through the compositor's own seat; a platform the user names
wins. (Wayland alone is tested in process: tests/wayland/.)"""

from xharness import MAIN_SIZE, YELLOW, YELLOW_WINS, case, find_board, titled, until

MAIN = "Corvastin - Untitled"
# Off weston's screen, which is a 1024 x 768 window at the outer server's
# top left corner, and a place on it where the program's windows do not
# come.
OFF_SCREEN = (1279, 1023)
DESKTOP = (1010, 10)


def answer(p, seat, which, key, what):
    """Presses `key` on the seat's keyboard once the compositor has given
    the window of kind `which` the keyboard, and waits until it has gone."""
    window = p.wait_for(which, what=what)
    until(lambda: p.display.focused() == window.id, what=f"the keyboard focus on {what}")
    seat.key(key)
    p.wait_gone(lambda w: w.id == window.id, what=what)


def is_x_client(p):
    """Whether the program is a client of XWayland, as XWayland knows its
    clients' processes."""
    return p.process.pid in p.display.client_pids()


@case(weston="nested")
def in_a_wayland_session_it_is_an_x_client_of_xwayland_and_a_game_plays_through_the_seat(p):
    p.start()
    main = p.wait_for(titled(MAIN), what=f"the main window {MAIN!r} on XWayland")
    assert is_x_client(p), "the program is no client of XWayland"
    # The outer size, frame and all: weston 10's window manager reports no
    # frame, weston 14's one of 38, 38, 59, 38, and the client is smaller by it.
    assert p.display.outer(main)[2:] == MAIN_SIZE, (main, p.display.frame_extents(main))
    client = (main.width, main.height)
    assert p.display.size_hints(main) == (client, client), p.display.size_hints(main)

    # A person's mouse and keyboard: XTest on the server weston shows its
    # screen in, read by weston as its seat and passed on through XWayland.
    seat = p.server.screen
    board = until(lambda: find_board(seat.picture()), what="the board on weston's screen")
    assert board.whole, board
    # The compositor gives the new window the keyboard, and XWayland passes
    # that on as the X focus.
    until(lambda: p.display.focused() == main.id, what="the keyboard focus on the main window")
    # The pointer enters weston's screen once before its first click, as a
    # person's would.
    seat.move(*OFF_SCREEN)
    seat.move(*board.cell(12, 2))

    # The lock keys, read from XWayland's keyboard: Caps Lock shows in its
    # pane at the right of the status bar, and goes again.
    before = p.display.picture(main)
    seat.key("Caps_Lock")
    left, top, right, bottom = until(lambda: p.display.picture(main).difference_box(before),
                                     what="a change in the main window")
    assert left > main.width // 2 and top > main.height - 30, (left, top, right, bottom)
    seat.key("Caps_Lock")
    until(lambda: p.display.picture(main) == before, what="the Caps Lock pane blank again")

    seat.key("ctrl+n")
    answer(p, seat, "setup", "Escape", "the setup dialog")

    for cell in YELLOW_WINS:
        seat.click(*board.cell(*cell))
    box = p.wait_for("message", what="the end-of-game box")
    # The winning block on the composited screen, with the pointer (which
    # weston draws into it) out of the way.
    seat.move(*DESKTOP)
    until(lambda: seat.picture().pixel(*board.cell(3, 24)) == YELLOW,
          what="the winning block on weston's screen")
    p.shot("end-box")
    answer(p, seat, lambda w: w.id == box.id, "Return", "the end-of-game box")
    answer(p, seat, "setup", "Escape", "the setup dialog of the next game")

    # The menu, once the keyboard is back with the main window.
    until(lambda: p.display.focused() == main.id, what="the keyboard focus back on the main window")
    seat.key("alt+f")
    p.wait_for("popup", what="the file menu")
    seat.key("x")
    assert p.finish() == 0


# How the user names a platform, and the kind of client it makes.
PLATFORMS = [
    ("-platform wayland", ["-platform", "wayland"], {}, "wayland"),
    ("QT_QPA_PLATFORM=wayland", [], {"QT_QPA_PLATFORM": "wayland"}, "wayland"),
    ("QT_QPA_PLATFORM=xcb", [], {"QT_QPA_PLATFORM": "xcb"}, "x11"),
]
# What a Wayland client of the window's title says to the compositor, as
# libwayland logs it with WAYLAND_DEBUG.
WAYLAND_TITLE = f'.set_title("{MAIN}")'


@case(weston="headless")
def a_platform_the_user_names_wins_in_a_wayland_session_with_xwayland(p):
    for name, args, env, kind in PLATFORMS:
        p.start(*args, env=dict(env, WAYLAND_DEBUG="client"))
        if kind == "wayland":
            until(lambda: WAYLAND_TITLE in p.output(last_start=True),
                  what=f"{name}: the window's title told to the compositor")
            assert not is_x_client(p), f"{name}: a client of XWayland"
        else:
            p.wait_for(titled(MAIN), what=f"{name}: the main window on XWayland")
            assert is_x_client(p), f"{name}: no client of XWayland"
            # Up to its window no word to the compositor.
            assert "wl_display@" not in p.output(last_start=True), f"{name}: a Wayland client"
        p.stop()
