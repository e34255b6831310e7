"""The program in a Wayland session with XWayland, as GNOME and Plasma run
one: started as a user starts it (no platform named), it is an X client of
XWayland, with its title, its fixed size and its lock-key panes, and a game
is played through the compositor's own seat; a platform the user names
wins. (Wayland alone is tested in process: tests/wayland/.)"""

import re

from xharness import CYAN, MAIN_SIZE, WHITE, YELLOW, YELLOW_WINS, Board, case, find_board, titled, until
from xharness.board import CELL

MAIN = "Corvastin - Untitled"
# Off weston's screen, which is a 1024 x 768 window at the outer server's
# top left corner.
OFF_SCREEN = (1279, 1023)
# A cell in sight however the view has scrolled, away from the game's,
# for the pointer between the clicks: weston draws it into its screen.
REST = (12, 12)
BLACK, GRID = (0, 0, 0), (200, 200, 200)
LAST = 24
# The short game to its end mirrored, at the board's right edge: where the
# view cannot hold the whole board it begins at the bottom left, and the
# keyboard cursor brings the right edge into sight.
RIGHT_WINS = tuple((LAST - column, row) for column, row in YELLOW_WINS)


def answer(p, seat, which, key, what):
    """Presses `key` on the seat's keyboard once the compositor has given
    the window of kind `which` the keyboard, and waits until it has gone."""
    window = p.wait_for(which, what=what)
    until(lambda: p.display.focused() == window.id, what=f"the keyboard focus on {what}")
    seat.key(key)
    p.wait_gone(lambda w: w.id == window.id, what=what)


def shows_empty(shown, board, column, row):
    """Whether an empty cell is to be seen: its top and left grid lines to
    their ends, and its inside white."""
    left, top = board.x + CELL * column, board.y + CELL * row
    points = ((left, top), (left + CELL - 1, top), (left, top + CELL - 1), (left + CELL // 2, top + CELL // 2))
    return all(0 <= x < shown.width and 0 <= y < shown.height for x, y in points) and \
        [shown.pixel(x, y) for x, y in points] == [GRID, GRID, GRID, WHITE]


def cursor_at(shown, board, column, row, colour):
    """Whether the cursor shows whole around a cell: the inner of its black
    rings, inside the cell's grid lines, and the player's colour over them.
    (Its outer ring reaches past the board at the edges, where the view
    has nothing to show.)"""
    left, top = board.x + CELL * column, board.y + CELL * row
    black = ((left + 2, top + 2), (left + 18, top + 2), (left + 2, top + 18), (left + 18, top + 18))
    coloured = ((left + 1, top + 1), (left + 19, top + 19))
    points = black + coloured
    return all(0 <= x < shown.width and 0 <= y < shown.height for x, y in points) and \
        [shown.pixel(x, y) for x, y in points] == [BLACK] * 4 + [colour] * 2


def board_by_block(shown, column, row, cursor):
    """The board placed by the only yellow block, known to be in that cell
    on the floor row, for a view scrolled so far that neither side of the
    board shows: by the side of its yellow away from the cursor's column
    (the cursor reaches two pixels past its cell's grid lines, over the
    edge of the block beside it), and by its bottom, which no cursor
    covers."""
    yellow = [m.start() // 4 for m in re.finditer(rb"(?s)\x00\xff\xff.", shown.data) if m.start() % 4 == 0]
    assert yellow, "no yellow block"
    xs, ys = [i % shown.width for i in yellow], [i // shown.width for i in yellow]
    # The block's inside is 17 pixels from the cell's left grid line + 2.
    left = max(xs) - 16 if cursor < column else min(xs)
    return Board(left - 2 - CELL * column, max(ys) - 18 - CELL * row, False)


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
    # frame, weston 14's one of 38, 38, 59, 38, and the client is smaller by
    # it once the program has learnt the frame. The window shows before the
    # frame is told, with the outer size of no frame.
    framed = p.server.frames_x_windows

    def settled():
        window = p.wait_for(titled(MAIN), what=f"the main window {MAIN!r}")
        extents = p.display.frame_extents(window)
        assert (extents != (0, 0, 0, 0)) == framed, extents
        assert p.display.outer(window)[2:] == MAIN_SIZE, (window, extents)
        return window

    main = until(settled, what="the outer size 510 x 600")
    client = (main.width, main.height)
    assert p.display.size_hints(main) == (client, client), p.display.size_hints(main)

    # A person's mouse and keyboard: XTest on the server weston shows its
    # screen in, read by weston as its seat and passed on through XWayland.
    seat = p.server.screen
    # weston 10's window manager reports no frame, and the whole board
    # shows. weston 14's frame leaves too little room for it: the view
    # shows the floor row whole, and scrolls to what the play needs.
    def board_in_sight():
        board = find_board(seat.picture())
        assert board and (board.floor if framed else board.whole), board
        return board

    board = until(board_in_sight, what="the board on weston's screen")
    # The compositor gives the new window the keyboard, and XWayland passes
    # that on as the X focus.
    until(lambda: p.display.focused() == main.id, what="the keyboard focus on the main window")
    # The pointer enters weston's screen once before its first click, as a
    # person's would.
    seat.move(*OFF_SCREEN)
    seat.move(*board.cell(12, LAST))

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

    # End takes the cursor to the last column, and the view with it; a
    # click hides the cursor, and the cells are clicked where they show,
    # with weston's pointer out of the way before each look (inside the
    # window: a click just after the pointer comes back into it can go
    # astray).
    until(lambda: p.display.focused() == main.id, what="the keyboard focus back on the main window")
    seat.key("End")
    seat.move(*board.cell(*REST))

    def right_edge_in_sight():
        shown = seat.picture()
        found = find_board(shown)
        assert found is not None and found.floor, found
        assert cursor_at(shown, found, LAST, LAST, YELLOW), f"no cursor in the last column of {found}"
        return found
    board = until(right_edge_in_sight, what="the board's right edge in sight")
    for turn, cell in enumerate(RIGHT_WINS):
        # The first cell is the one the cursor outlines.
        assert turn == 0 or shows_empty(seat.picture(), board, *cell), f"{cell} not to be seen on {board}"
        seat.click(*board.cell(*cell))
        seat.move(*board.cell(*REST))
        colour = (YELLOW, CYAN)[turn % 2]
        until(lambda: board.block(seat.picture(), *cell) == colour,
              what=f"block {turn + 1} at {cell} on weston's screen")
    box = p.wait_for("message", what="the end-of-game box")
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


@case(weston="nested")
def each_columns_landing_cell_comes_into_sight_as_the_keyboard_cursor_moves_across(p):
    """Under weston 14's frame the view is narrower than the board, and
    follows the cursor; under weston 10's (none) the whole board shows and
    the same holds without scrolling."""
    p.start()
    main = p.wait_for(titled(MAIN), what=f"the main window {MAIN!r} on XWayland")
    seat = p.server.screen
    until(lambda: p.display.focused() == main.id, what="the keyboard focus on the main window")
    seat.key("ctrl+n")
    answer(p, seat, "setup", "Escape", "the setup dialog")
    until(lambda: p.display.focused() == main.id, what="the keyboard focus back on the main window")

    # Space shows the cursor in the middle column; a key sent as the
    # compositor hands the window back its focus can be lost, and goes
    # again until the cursor shows. The next one places yellow's block
    # there, and the cursor goes up the column in cyan.
    def cursor_in_the_middle():
        shown = p.display.picture(main)
        found = find_board(shown)
        return found is not None and cursor_at(shown, found, 12, LAST, YELLOW)
    for attempt in range(4):
        seat.key("space")
        try:
            until(cursor_in_the_middle, p.timeout / 4, "the cursor in the middle column")
            break
        except TimeoutError:
            if attempt == 3:
                raise
    seat.key("space")

    # The block, always in sight, places the board however the view has
    # scrolled; across to the left edge, then to the right one.
    columns = list(range(12, -1, -1)) + list(range(1, LAST + 1))
    for step, column in enumerate(columns):
        if step:
            seat.key("Left" if column < columns[step - 1] else "Right")
        row = LAST - 1 if column == 12 else LAST

        def landing_cell_in_sight():
            shown = p.display.picture(main)
            board = board_by_block(shown, 12, LAST, column)
            return cursor_at(shown, board, column, row, CYAN) and board
        board = until(landing_cell_in_sight, what=f"the cursor around column {column}'s landing cell")
        if column in (0, LAST):
            p.shot(f"column-{column}")
    print(f"frame {p.display.frame_extents(main)}, client {main.width} x {main.height}, "
          f"board at {board.x}, {board.y} at the right edge")
    seat.key("alt+f")
    p.wait_for("popup", what="the file menu")
    seat.key("x")
    assert p.finish() == 0
