"""The program as a blind player meets it: the real screen reader, Orca, in
the session (openbox, the session bus and the accessibility bus), its
speech caught as the text a voice would speak (xharness/orca.py), and a
two-player game played to a win by keys alone. Orca runs in English and in
Japanese; the game's texts are Japanese in both.

What each key makes Orca say is checked against what a player needs to
hear, in few words: the cell the cursor marks, where a block went and
whose turn it is, a full column, who won; the setup dialog's lists by their
labels and their chosen entries; no punctuation read out in our words.
"""

import re

from xharness import case
from xharness.orca import Orca, accessible_processes, start_accessibility_bus
from xharness.program import until

# Orca's echo of a key ("space", "left control"): not ours to check.
_KEY_ECHO = re.compile(r"[a-z]+( [a-z]+)?")
# What Japanese voices read of punctuation: "、" テン, "." ピリオド,
# "：" コロン.
_READ_OUT = ("テン", "ピリオド", "コロン", "、", "comma", "dot")
# Our own words (Orca's, the window title's and the box caption's are not
# ours to change).
_OURS = re.compile(r"列|行|盤面|人対戦|の番|勝ち|相手|なし|置けません")


def words(utterances):
    """What was said, as one text: Orca 43 says a table and its description
    as two utterances, Orca 48 as one, and a player hears the same words."""
    return " ".join(u for u in utterances if not _KEY_ECHO.fullmatch(u))


class Listener:
    """Keys to the program, and what Orca says after each once it is quiet:
    the words of all its utterances after the first key, joined."""

    def __init__(self, p, orca):
        self.p, self.orca, self.heard = p, orca, []

    def said(self, *keys, window=None, quiet=None):
        mark = self.orca.mark()
        for key in keys:
            self.p.display.key(key, window)
        # Every key here makes the program say something: its first words
        # are waited for (a loaded machine may take more than the quiet
        # second to speak), and then the quiet after them.
        try:
            until(lambda: words(self.orca.said(mark)), self.p.timeout, f"Orca's words after {keys}")
        except TimeoutError:
            pass  # the assertion on what was said tells what is missing
        said = self.orca.quiet(mark, **({"quiet": quiet} if quiet else {}))
        self.heard.append((" ".join(keys), said))
        return words(said)

    def report(self):
        return "\n".join(f"{keys}: {said}" for keys, said in self.heard)


def _a_game_to_a_win(p, lang):
    orca = Orca(p.server, p.out, lang=lang, timeout=p.timeout)
    orca.start()
    try:
        listen = Listener(p, orca)
        mark = orca.mark()
        p.start(env={"LANG": "ja_JP.UTF-8"})
        main = p.main(focus=True)
        p.board(main)
        start = orca.quiet(mark)
        assert "盤面" in words(start) and "2人対戦 黄色の番" in words(start), start

        # The setup dialog: the lists by their labels, each once (a help
        # text would say it again); the first Down says the entry it chose,
        # entering a list again its chosen entry.
        # As it opens, the dialog says what it asks, once. Orca's own log,
        # since the capture may lose so long a text; the log is read for the
        # count once later keys have been answered, long after those words.
        asks = re.compile(r"相手 ?[1１]と相手 ?[2２]を選んでゲーム開始 Escで2人対戦を始めます")
        def asked():
            return sum(len(asks.findall(u)) for u in orca.spoken())
        mark = orca.mark()
        p.press_until(main, "ctrl+n", "setup", "the setup dialog")
        until(asked, p.timeout, "the setup dialog's words")
        orca.quiet(mark)
        assert len(re.findall(r"相手 ?[1１]", listen.said("Tab"))) == 1, listen.report()
        assert listen.said("Down") == "人", listen.report()
        assert len(re.findall(r"相手 ?[2２]", listen.said("Tab"))) == 1, listen.report()
        assert listen.said("Down") == "なし", listen.report()
        assert listen.said("shift+Tab").endswith("人"), listen.report()
        assert asked() == 1, orca.spoken()
        assert "2人対戦 黄色の番" in listen.said("Escape"), listen.report()
        # With no cursor yet, Tab says where the game stands and Up how to
        # choose a column.
        assert listen.said("Tab") == "2人対戦 黄色の番", listen.report()
        assert listen.said("Up") == "左右キーで列を選んでください", listen.report()

        # The cursor says the one cell it marks; a placement where the block
        # went and whose turn it is now. Column 1 is filled to the top, the
        # players taking turns, and takes no more.
        expected = [(("Home",), "1列 25行"), (("space",), "1列 25行に黄色 シアンの番"),
                    (("Right",), "2列 25行"), (("Left",), "1列 24行")]
        for keys, text in expected:
            assert listen.said(*keys) == text, listen.report()
        # Key by key: Qt hands every key to the screen reader first, and
        # keys sent faster than it answers are lost.
        for _ in range(24):
            listen.said("space", quiet=0.3)
        assert words(listen.heard[-1][1]) == "1列 1行に黄色 シアンの番", listen.report()
        assert listen.said("space") == "1列には置けません", listen.report()
        assert listen.said("Right") == "2列 25行", listen.report()
        assert listen.said("Left") == "1列 満杯", listen.report()
        assert listen.said("Left") == "1列 左端", listen.report()
        assert listen.said("Right") == "2列 25行", listen.report()
        # Cyan stacks four in column 2, yellow three beside it in column 3.
        expected = [(("Return",), "2列 25行にシアン 黄色の番"), (("Right",), "3列 25行"),
                    (("space",), "3列 25行に黄色 シアンの番"), (("Left",), "2列 24行"),
                    (("space",), "2列 24行にシアン 黄色の番"), (("Right",), "3列 24行"),
                    (("space",), "3列 24行に黄色 シアンの番"), (("Left",), "2列 23行"),
                    (("space",), "2列 23行にシアン 黄色の番"), (("Right",), "3列 23行"),
                    (("space",), "3列 23行に黄色 シアンの番"), (("Left",), "2列 22行")]
        for keys, text in expected:
            assert listen.said(*keys) == text, listen.report()
        # Down the column from the cursor's cell, each cell with what it
        # holds, to the floor; the cursor stays where a block would go.
        expected = [(("Down",), "2列 23行 シアン"), (("Down",), "2列 24行 シアン"),
                    (("Down",), "2列 25行 シアン"), (("Down",), "2列 25行 下端")]
        for keys, text in expected:
            assert listen.said(*keys) == text, listen.report()
        # Orca's own table commands (Orca 48; Orca 43 has them in documents
        # only) read the cells beside the one the board last spoke of, with
        # their content, and "where am I" then gives that cell's real column
        # and row. The board's keys go on from the cursor.
        if Orca.version() >= (48, 0):
            assert listen.said("alt+shift+Right").startswith("3列 25行 黄色"), listen.report()
            assert listen.said("alt+shift+Up").startswith("3列 24行 黄色"), listen.report()
            where = listen.said("KP_Enter")
            assert "3列 24行 黄色" in where and "column 3 of 25 row 24 of 25" in where, listen.report()
            assert listen.said("Up") == "2列 24行 シアン", listen.report()
            assert listen.said("Down") == "2列 25行 シアン", listen.report()
        # The winning block: where it went and who won, with the box's word.
        won = listen.said("space")
        assert "終了 2列 22行にシアン シアンの勝ち" in won, listen.report()
        p.shot("won-by-keys")
        listen.said("Return")
        # The next game: cyan begins, and its first move says so. Its
        # dialog, too, said what it asks once.
        assert "2人対戦 シアンの番" in listen.said("Escape"), listen.report()
        assert listen.said("Right") == "13列 25行", listen.report()
        # Orca's "where am I" (KP_Enter) says again what the board said
        # last, here the cell the cursor marks.
        assert "13列 25行" in listen.said("KP_Enter"), listen.report()
        assert listen.said("space") == "13列 25行にシアン 黄色の番", listen.report()
        assert asked() == 2, orca.spoken()

        ours = [u for u in start + [u for _, said in listen.heard for u in said] if _OURS.search(u)]
        read_out = [u for u in ours if any(w in u for w in _READ_OUT)]
        assert not read_out, f"{read_out}\n{listen.report()}"
        print(listen.report())
        # Nothing we sent was refused: Orca logs "bad content sent to
        # speak()" ("Bad content" in Orca 48) when handed an object where it
        # wants words (a change of the board's description while the board
        # has the focus). Its log is whole once it has stopped.
        orca.stop()
        refused = [line for line in orca.debug_log().splitlines()
                   if "bad content sent to speak()" in line.lower()]
        assert not refused, refused
    finally:
        orca.stop()


@case(wm="openbox", bus=True)
def orca_in_english_follows_a_game_played_by_keys(p):
    _a_game_to_a_win(p, "C.UTF-8")


@case(wm="openbox", bus=True)
def orca_in_japanese_follows_a_game_played_by_keys(p):
    _a_game_to_a_win(p, "ja_JP.UTF-8")


@case(wm="openbox", bus=True)
def orca_started_after_the_program_finds_it(p):
    # A desktop's accessibility bus runs before any program does; Orca
    # switches accessibility on when it starts.
    start_accessibility_bus(p.server)
    p.start(env={"LANG": "ja_JP.UTF-8"})
    main = p.main(focus=True)
    p.board(main)
    # Nobody listens yet. Qt 6.4 waits for the bus's status to say that
    # assistive technology is on, and keeps out of the registry; Qt 6.8
    # takes the bus's address on the X root window, which the bus's launcher
    # puts there as it starts, as that sign, and registers the program at
    # once. That is Qt's own choice: what matters is that the game is found
    # and read once Orca starts, below.
    registered = accessible_processes(p.server)
    if p.process.pid in registered:
        version = tuple(int(n) for n in re.findall(r"\d+", registered[p.process.pid])[:2])
        assert version >= (6, 8), registered
    orca = Orca(p.server, p.out, timeout=p.timeout)
    orca.start()
    try:
        listen = Listener(p, orca)
        orca.quiet(0)
        assert listen.said("Right") == "13列 25行", listen.report()
        assert listen.said("space") == "13列 25行に黄色 シアンの番", listen.report()
    finally:
        orca.stop()
