"""The program as a person who cannot see the screen plays it: keys alone,
through the X server, and what a screen reader reads of it over AT-SPI
(the accessibility bus and registry of at-spi2-core, read with pyatspi):
the board as a table of named cells, the keyboard cursor's cell focused,
whose turn it is, and the end of a game."""

from xharness import ScreenReader, case, until

# Roles whose nodes a screen reader speaks by their names.
_SPOKEN = ("push button", "check box", "toggle button", "menu item", "table", "table cell")


def unnamed(reader, app):
    """The spoken nodes of the program's tree without a name, a table's
    cells aside (each cell is checked by itself)."""
    return [f"{node.getRoleName()} in {node.parent.getRoleName() if node.parent else None}"
            for node in reader.walk(app, lambda n: n.getRoleName() != "table")
            if node.getRoleName() in _SPOKEN and not reader.fresh(node).name]


@case(bus=True)
def a_screen_reader_reads_the_board_and_follows_a_game_played_by_keys(p):
    reader = ScreenReader(p.server, p.timeout)
    p.start()
    main = p.main(focus=True)
    p.board(main)
    app = reader.application(p.process.pid)
    board = reader.wait(lambda: reader.find(app, "table", "盤面 "), "the board in the tree")
    table = board.queryTable()
    assert (table.nRows, table.nColumns, board.childCount) == (25, 25, 625)
    assert unnamed(reader, app) == [], unnamed(reader, app)

    # A two-player game, begun and played from the keyboard alone.
    p.new_game(main)
    reader.wait(lambda: reader.fresh(board).description == "2人対戦 黄色の番 ", "yellow's turn")
    for key in ("Right", "space", "Right", "Return"):
        p.display.key(key)
    reader.wait(lambda: reader.cell(board, 13, 24).name == "14列 25行 シアン ", "cyan's block")
    assert reader.cell(board, 12, 24).name == "13列 25行 黄色 "
    # The cursor stands above cyan's block, in the focus.
    cursor = reader.wait(lambda: reader.cell(board, 13, 23) if "focused" in reader.states(
        reader.cell(board, 13, 23)) else None, "the cursor's cell focused")
    assert cursor.name == "14列 24行 空き ", cursor.name
    assert "focused" not in reader.states(reader.cell(board, 12, 23))
    assert reader.fresh(board).description == "2人対戦 黄色の番 "
    p.shot("two-blocks-by-keys")

    # Yellow stacks three more in column 12, cyan beside it; the fourth wins.
    for key in ("Left", "space", "Right", "space") * 2 + ("Left", "space"):
        p.display.key(key)
    box = p.wait_for("message", what="the box 終了")
    winner = reader.fresh(board).description
    spoken = [node.name for node in reader.walk(reader.application(p.process.pid))
              if node.getRoleName() == "label"]
    p.shot("won-by-keys")
    assert winner == "黄色の勝ち ", winner
    # The box shows "終了"; to a listener it also says where the winning
    # block went and who won.
    assert "終了 13列 22行に黄色 黄色の勝ち " in spoken, spoken
    p.answer(lambda w: w.id == box.id, "Return", what="the box 終了")
    p.answer("setup", "Escape", what="the next setup dialog")
    reader.wait(lambda: reader.fresh(board).description == "2人対戦 シアンの番 ", "the next game's turn")
    assert reader.cell(board, 12, 24).name == "13列 25行 空き "
    assert p.quit() == 0
