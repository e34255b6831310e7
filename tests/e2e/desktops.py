"""The program under the window managers of the common desktops, as their
users meet it: Xfce's xfwm4, GNOME's mutter, KDE's kwin with Breeze, GNOME
Flashback's metacity, icewm, and openbox for comparison. Each frame takes
its own share of the fixed 510 x 600 outer size; whatever it leaves, the
whole board is in sight, and a block placed on the bottom row by keys or
by a click shows whole. The menus' font changes the bars' heights: each
case runs with the two Japanese fonts a desktop is likely to have."""

import os

from xharness import CYAN, MAIN_SIZE, YELLOW, case, find_board, until
from xharness.board import CELL

BLACK = (0, 0, 0)

FONTS = ("IPAGothic", "Noto Sans CJK JP")
BOTTOM = 24

_FONT_CONFIG = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>sans-serif</family><prefer><family>{0}</family></prefer></alias>
  <alias binding="strong"><family>DejaVu Sans</family><prefer><family>{0}</family></prefer></alias>
</fontconfig>
"""


def prefer_font(p, family):
    """The user's own font choice: `family` before any other, for the
    programs started after this."""
    folder = os.path.join(p.home, "config", "fontconfig")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "fonts.conf"), "w", encoding="utf-8") as f:
        f.write(_FONT_CONFIG.format(family))


def fitted(p):
    """The main window once its frame is on and its outer size 510 x 600."""
    def outer():
        main = p.main()
        frame = p.display.frame_extents(main)
        assert frame != (0, 0, 0, 0) or p.server.wm_name == "mutter", "no frame yet"
        assert p.display.outer(main)[2:] == MAIN_SIZE, f"client {main.width} x {main.height}, frame {frame}"
        return main
    return until(outer)


def board_in(shown):
    """The board in a picture of the main window, asserted whole and in
    sight."""
    found = find_board(shown)
    assert found is not None and found.whole and found.in_sight(shown.width, shown.height), \
        f"{found} in {shown.width} x {shown.height}"
    return found


def whole_board(p, main):
    """The board once all its 25 x 25 cells show in the window."""
    return until(lambda: board_in(p.display.picture(main)), what="the whole board")


def board_and_bottom_row_whole(p, font):
    prefer_font(p, font)
    p.start()
    main = fitted(p)
    whole_board(p, main)
    p.shot(f"{font.replace(' ', '-')}-empty")
    p.new_game(main)
    main = fitted(p)
    until(lambda: p.display.focused() == main.id, what="keyboard back in the main window")
    # Space shows the cursor in the middle column, the second places there;
    # the first player of a game begun by the command is yellow. A key sent
    # as the manager hands the window back its focus can be lost: the first
    # goes again until the cursor shows (its black ring, just outside the
    # cell's grid lines). X delivers the keys and the click in the order sent.
    # The board is looked for in the same picture as the cursor: a window
    # just given its size by the manager shows, until the program has
    # repainted it, its earlier layout's pixels, the board elsewhere. What
    # is drawn after a key is drawn in the layout the program settled on.
    def cursor():
        shown = p.display.picture(main)
        board = board_in(shown)
        ring = (board.x + CELL * 12 - 2, board.y + CELL * BOTTOM - 2)
        assert shown.pixel(*ring) == BLACK, f"no cursor around the middle column's floor cell of {board}"
        return board
    for attempt in range(4):
        p.display.key("space", main)
        try:
            board = until(cursor, p.timeout / 4, "the cursor")
            break
        except (AssertionError, TimeoutError):
            if attempt == 3:
                raise
    p.display.key("space", main)
    # The click comes after the keys, and hides the cursor that outlines
    # the cell above the block.
    p.click_cell(main, board, 3, BOTTOM)

    def both():
        shown = p.display.picture(main)
        assert board_in(shown) == board, f"the board moved from {board} to {board_in(shown)}"
        return (board.block(shown, 12, BOTTOM), board.block(shown, 3, BOTTOM)) == (YELLOW, CYAN)
    until(both, what="both blocks whole on the bottom row")
    p.shot(f"{font.replace(' ', '-')}-played")
    frame = p.display.frame_extents(main)
    print(f"{p.server.wm_name}, {font}: frame {frame}, client {main.width} x {main.height}, "
          f"board at {board.x}, {board.y}")
    assert p.quit() == 0


def under_each_font(p):
    for font in FONTS:
        board_and_bottom_row_whole(p, font)


@case(wm="openbox")
def openbox_shows_the_whole_board(p):
    under_each_font(p)


@case(wm="xfwm4")
def xfwm4_shows_the_whole_board(p):
    under_each_font(p)


@case(wm="mutter")
def mutter_shows_the_whole_board(p):
    under_each_font(p)


@case(wm="kwin")
def kwin_with_breeze_shows_the_whole_board(p):
    under_each_font(p)


@case(wm="metacity")
def metacity_shows_the_whole_board(p):
    under_each_font(p)


@case(wm="icewm")
def icewm_shows_the_whole_board(p):
    under_each_font(p)


@case(wm="fluxbox")
def a_resize_request_leaves_the_window_at_its_size(p):
    p.start()
    main = fitted(p)
    whole_board(p, main)
    sizes = p.display.resize_request(main, 610, 680)
    assert any(size != (main.width, main.height) for size in sizes), \
        f"the manager did not carry out the request: {sizes}"
    p.shot("asked-to-resize")

    def back():
        now = p.main()
        assert (now.width, now.height) == (main.width, main.height), f"client {now}"
        assert p.display.outer(now)[2:] == MAIN_SIZE
        return now
    main = until(back, what="the window at its own size again")
    whole_board(p, main)
    p.shot("back")
    assert p.quit() == 0


# Scale factor: how far the outer size may be from 510 x 600 scaled and
# rounded. Openbox's frame is 2 device pixels wide and 21 high: at 1.5 and
# 2 no whole number of logical pixels makes the client fill what such a
# frame leaves, so the size comes out a pixel off; at 1.25 it need not.
SCALES = (("1.25", 0), ("1.5", 1), ("2", 1))


@case(wm="openbox")
def the_outer_size_is_the_scaled_510_by_600_at_each_scale_factor(p):
    for factor, slack in SCALES:
        p.start(env={"QT_SCALE_FACTOR": factor})
        wanted = (round(510 * float(factor)), round(600 * float(factor)))

        def scaled():
            main = p.main()
            assert p.display.frame_extents(main) != (0, 0, 0, 0), "no frame yet"
            outer = p.display.outer(main)[2:]
            assert all(abs(o - w) <= slack for o, w in zip(outer, wanted)), \
                f"at {factor}: outer {outer}, not {wanted}"
            return main
        until(scaled)
        p.shot(f"scale-{factor}")
        assert p.quit() == 0
