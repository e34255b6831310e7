"""The program under a small real window manager (openbox), as a user of
a desktop sees its fixed frame: the outer size with the manager's frame,
no resizing or maximizing, the ways to close it, minimizing, and where the
setup dialog opens."""

from xharness import MAIN_SIZE, case, until

# What the manager would let a user do to change the window's size.
GROWING = ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT")


def framed(p, which="main"):
    """The window once the manager has put its frame around it."""
    def frame():
        window = p.wait_for(which)
        return window if p.display.frame_extents(window) != (0, 0, 0, 0) else None
    return until(frame, what=f"frame around the {which} window")


def outer_size_is_fixed(p):
    """The main window once its outer size is 510 x 600: the frame's
    margins reach the program after the window has mapped, and the client
    must follow them."""
    def fitted():
        main = p.main()
        assert p.display.outer(main)[2:] == MAIN_SIZE, \
            f"client {main.width} x {main.height}, frame {p.display.frame_extents(main)}"
        return main
    return until(fitted)


def title_buttons(p, window):
    """The buttons of the frame's title bar, left to right: the small
    squares above the client. Openbox's default layout has the window's
    icon, the title, then minimize, maximize and close."""
    top = p.display.frame_extents(window)[2]
    return sorted((x, y, w, h) for x, y, w, h in p.display.frame_parts(window)
                  if window.y - top <= y and y + h <= window.y and 6 <= w <= top and abs(w - h) <= 2)


def click_middle(p, part):
    x, y, w, h = part
    p.display.click(x + w // 2, y + h // 2)


@case(wm="openbox")
def the_outer_size_with_the_frame_is_510_by_600(p):
    p.start()
    framed(p)
    outer_size_is_fixed(p)
    p.shot("framed")
    assert p.quit() == 0


@case(wm="openbox")
def the_window_cannot_be_resized_or_maximized(p):
    p.start()
    framed(p)
    main = outer_size_is_fixed(p)
    least, most = p.display.size_hints(main)
    assert least == most == (main.width, main.height), f"min {least}, max {most}, {main}"
    allowed = p.display.allowed_actions(main)
    assert "_NET_WM_ACTION_MINIMIZE" in allowed, allowed
    assert not [a for a in allowed if a in GROWING], allowed
    assert p.quit() == 0


@case(wm="openbox")
def alt_f4_ends_the_program_with_0(p):
    p.start()
    p.display.key("alt+F4", framed(p))
    assert p.finish() == 0


@case(wm="openbox")
def the_close_box_ends_the_program_with_0(p):
    p.start()
    buttons = title_buttons(p, framed(p))
    p.shot("frame")
    assert len(buttons) >= 4, f"title bar buttons: {buttons}"
    click_middle(p, buttons[-1])
    assert p.finish() == 0


@case(wm="openbox")
def minimize_then_restore_leaves_the_board_pixel_identical(p):
    p.start()
    main = framed(p)
    p.new_game(main)
    main = outer_size_is_fixed(p)
    # Clicks while the manager hands the focus back from the dialog can be
    # lost to its own click-to-focus; a person clicks once it is back.
    until(lambda: p.display.focused() == main.id, what="keyboard back in the main window")
    board = p.board(main)
    blocks = ((3, 24), (4, 24), (4, 23), (10, 24))
    p.play(main, board, blocks)
    p.display.move(1200, 1000)  # no hover anywhere
    before = board.crop(p.display.picture(main))
    p.shot("before")

    click_middle(p, title_buttons(p, main)[-3])
    p.wait_gone("main", what="the main window, minimized")
    p.shot("minimized")
    p.display.restore(main)

    def same_board():
        after = board.crop(p.display.picture(p.main()))
        assert after == before, f"the board differs in {after.difference_box(before)}"
        return True
    until(same_board, 5.0)
    p.shot("restored")
    assert p.quit() == 0


@case(wm="openbox")
def the_setup_dialog_opens_centred_over_the_main_window_with_the_focus_on_game_start(p):
    p.start()
    framed(p)
    main = outer_size_is_fixed(p)
    p.display.key("ctrl+n", main)
    framed(p, "setup")

    def centred():
        setup = p.wait_for("setup")
        mx, my, mw, mh = p.display.outer(main)
        sx, sy, sw, sh = p.display.outer(setup)
        offset = (sx + sw / 2 - (mx + mw / 2), sy + sh / 2 - (my + mh / 2))
        assert abs(offset[0]) <= 1 and abs(offset[1]) <= 1, \
            f"dialog {sw}x{sh}+{sx}+{sy}, main {mw}x{mh}+{mx}+{my}: off centre by {offset}"
        return setup
    setup = until(centred, 5.0)
    p.shot("setup")
    # Space presses the button that has the focus, and only the start
    # button answers an empty choice (and Space in a list chooses nothing
    # when no entry is current), with the range message.
    until(lambda: p.display.focused() == setup.id, what="keyboard in the setup dialog")
    p.display.key("space")
    p.wait_for("message", what="the range message")
    p.shot("range-message")
    p.answer("message", "Return")
    p.answer("setup", "Escape", what="the setup dialog")
    assert p.quit() == 0


@case(wm="openbox")
def the_board_takes_the_keys_after_any_round_of_the_menus(p):
    # Each round ends with the menus closed; Space then sets a block where
    # the cursor marks, one higher in the same column each time.
    rounds = [
        ("alt+f", "Escape", "Escape"),
        ("alt+f", "Escape", "alt+h", "Escape", "Escape"),
        ("F10", "Escape", "Escape"),
        ("F10", "Right", "Escape", "Escape"),
        ("alt+h", "Left", "Escape", "Escape"),
    ]
    p.start()
    main = p.main(focus=True)
    board = p.board(main)
    p.new_game(main)
    until(lambda: p.display.focused() == main.id, what="the keyboard back in the main window")
    p.display.key("Right", main)
    for number, keys in enumerate(rounds):
        popup = False
        for key in keys:
            opens = key in ("alt+f", "alt+h", "F10")
            p.display.key(key, main if opens else None)
            if opens:
                p.wait_for("popup", what=f"the menu after {key}")
                popup = True
            elif key == "Escape" and popup:
                p.wait_gone("popup", what="the menu closed")
                popup = False
        p.display.key("space", main)
        p.drawn(main, board, (12, 24 - number))


@case(wm="openbox")
def f10_opens_the_file_menu_with_its_first_item_current(p):
    p.start()
    main = p.main(focus=True)
    p.board(main)
    p.display.key("F10", main)
    p.wait_for("popup", what="the file menu")
    p.display.key("Return")
    p.wait_for("setup", what="the setup dialog of 新規ゲーム")
