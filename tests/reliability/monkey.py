#!/usr/bin/python3
"""Monkey test: a seeded, bounded run of random user actions on the real
program in a private X server, then checks that it still answers, keeps its
size, shows the same board before and after forced full repaints, and exits
with 0.

    monkey.py BINARY [--seed N] [--actions N] [--out FOLDER]

The seed is printed first; the same seed replays the same choices (timing in
the X server may still differ). Actions that would end the program (the exit
item, Alt+F4) are left out until the end; in menus the monkey uses only keys
that cannot reach the exit item, and in file dialogs only the keyboard, with
paths inside its scratch folder.
"""

import argparse
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from xharness import MAIN_SIZE, NOBODY, Program, XServer, find_board, kind  # noqa: E402

ACCELERATORS = ["ctrl+n", "ctrl+o", "ctrl+s", "ctrl+z", "ctrl+x", "ctrl+c", "ctrl+v",
                "alt+BackSpace", "shift+Delete", "ctrl+Insert", "shift+Insert", "F6",
                "shift+F6"]
HARMLESS_KEYS = ["Escape", "Return", "space", "Tab", "Up", "Down", "Left", "Right", "F1", "F10",
                 "Caps_Lock", "Num_Lock", "a", "1", "Home", "End"]


class Monkey:
    def __init__(self, program, rng):
        self.p, self.d, self.rng = program, program.display, rng
        self.counts = {}
        self.files = os.path.join(program.home, "files")
        os.makedirs(os.path.join(self.files, "folder"), exist_ok=True)
        for name in ("saved", "readonly"):
            open(os.path.join(self.files, name), "w").close()
        os.chmod(os.path.join(self.files, "readonly"), 0o444)
        if program.user is not None:
            for root, dirs, files in os.walk(self.files):
                for name in [root] + [os.path.join(root, f) for f in dirs + files]:
                    os.chown(name, program.user, program.user)

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    def main(self):
        return self.p.main()

    # One random action, chosen by what is open on top.
    def step(self):
        windows = self.p.windows()
        kinds = [kind(w) for w in windows]
        for wanted in ("popup", "message", "other", "file", "setup", "about"):
            if wanted in kinds:
                window = windows[len(kinds) - 1 - kinds[::-1].index(wanted)]
                getattr(self, "on_" + wanted)(window)
                return
        main = next((w for w in windows if kind(w) == "main"), None)
        if main is None:
            raise RuntimeError(f"the main window is gone; windows: {windows}")
        floating = next((w for w in windows if kind(w) == "toolbar"), None)
        self.on_main(main, floating)

    def on_popup(self, window):
        # Never Return or a click inside: that could choose the exit item.
        key = self.rng.choice(["Escape", "Escape", "Down", "Up", "Left", "Right", "n", "a"])
        self.count("menu key")
        self.d.key(key)

    def on_message(self, window):
        self.count("message box")
        self.act_in_dialog(window, ["Return", "Escape", "space"])

    def on_other(self, window):
        self.count("other dialog")
        self.d.key(self.rng.choice(["Return", "Escape"]))

    def on_about(self, window):
        self.count("about box")
        self.act_in_dialog(window, ["Return", "Escape", "space", "Tab"])

    def on_setup(self, window):
        self.count("setup dialog")
        self.act_in_dialog(window, ["Return", "Escape", "space", "Tab", "Up", "Down", "Home",
                                    "End"], clicks=3)

    def act_in_dialog(self, window, keys, clicks=1):
        choice = self.rng.random()
        if choice < 0.25 * clicks:
            x = window.x + self.rng.randrange(window.width)
            y = window.y + self.rng.randrange(window.height)
            self.d.click(x, y, count=2 if self.rng.random() < 0.2 else 1)
        else:
            self.d.key(self.rng.choice(keys))

    def on_file(self, window):
        self.count("file dialog")
        if self.rng.random() < 0.3:
            self.d.key("Escape")
            return
        if window.name == "Open":
            names = ["saved", "readonly", "folder", "missing", "folder/missing"]
        else:
            names = ["saved", "readonly", "folder", f"new{self.rng.randrange(1000)}",
                     "folder/inner", "missing/deeper"]
        path = os.path.join(self.files, self.rng.choice(names))
        self.d.key("ctrl+a")
        self.d.type_text(path)
        self.d.key("Return")

    def on_main(self, main, floating):
        r = self.rng.random()
        if r < 0.45:
            self.count("click")
            x = main.x + self.rng.randrange(-20, main.width + 20)
            y = main.y + self.rng.randrange(-20, main.height + 20)
            self.d.click(x, y)
        elif r < 0.55:
            self.count("double click")
            x = main.x + self.rng.randrange(main.width)
            y = main.y + self.rng.randrange(main.height)
            self.d.click(x, y, count=2)
        elif r < 0.60:
            self.count("click on a column")
            board = find_board(self.d.picture(main))
            if board:
                self.d.click(main.x + board.x + self.rng.randrange(500),
                             main.y + board.y + self.rng.randrange(400, 500))
        elif r < 0.74:
            self.count("accelerator")
            self.d.key(self.rng.choice(ACCELERATORS))
        elif r < 0.80:
            self.count("menu")
            self.d.key(self.rng.choice(["alt+f", "alt+h", "F10"]))
        elif r < 0.85:
            self.count("key")
            self.d.key(self.rng.choice(HARMLESS_KEYS))
        elif r < 0.93:
            self.count("tool bar drag")
            self.drag_tool_bar(main, floating, self.rng.choice(["top", "bottom", "left", "right",
                                                                "float"]))
        else:
            self.count("pointer move")
            self.d.move(main.x + self.rng.randrange(-50, main.width + 50),
                        main.y + self.rng.randrange(-50, main.height + 50))

    def drag_tool_bar(self, main, floating, where):
        handle = tool_bar_handle(self.d, main, floating)
        if handle is None:
            return
        targets = {"top": (main.x + main.width // 2, main.y + 30),
                   "bottom": (main.x + main.width // 2, main.y + main.height - 25),
                   "left": (main.x + 6, main.y + main.height // 2),
                   "right": (main.x + main.width - 6, main.y + main.height // 2),
                   "float": (main.x + main.width + 120, main.y + self.rng.randrange(50, 400))}
        self.d.drag(handle, targets[where])


def tool_bar_handle(display, main, floating):
    """A point on the tool bar's drag handle: beside the board for a docked
    bar, at the left end of a floating one."""
    if floating is not None:
        return floating.x + 4, floating.y + floating.height // 2
    board = find_board(display.picture(main))
    if board is None:
        return None
    bx, by, whole = board.x, board.y, board.whole
    # The view is the board's own area: what lies between it and the
    # frame's edges besides the menu and status bars is the docked tool bar.
    if bx > 20:
        return main.x + bx // 2, main.y + by + 4      # docked at the left
    if not whole:
        return main.x + main.width - 12, main.y + by + 4  # docked at the right
    if by > 40:
        return main.x + 4, main.y + by - 14          # docked at the top
    return main.x + 4, main.y + main.height - 40      # docked at the bottom


def close_everything(monkey, limit=60):
    """Closes every dialog, message box and menu with Escape (and Return for
    boxes that only have OK). True when only the main window is left."""
    for i in range(limit):
        windows = monkey.p.windows()
        if all(kind(w) in ("main", "toolbar") for w in windows):
            return True
        monkey.d.key("Escape" if i % 3 != 2 else "Return")
        time.sleep(0.15)
    return False


def run(args):
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(2 ** 32)
    print(f"monkey seed {seed} ({args.actions} actions)", flush=True)
    rng = random.Random(seed)
    user = NOBODY if os.geteuid() == 0 else None
    with XServer(log_dir=args.out) as server:
        p = Program(server, args.binary, args.out, user=user,
                    wrapper=args.wrapper.split() if args.wrapper else (), timeout=args.start_timeout)
        try:
            check(p, args, seed, rng)
        finally:
            p.stop()


def check(p, args, seed, rng):
    d = p.display
    p.start()
    monkey = Monkey(p, rng)
    p.wait_for("main", what="the main window")
    for i in range(args.actions):
        monkey.step()
        time.sleep(args.pause)
        if p.process.poll() is not None:
            raise RuntimeError(f"the program ended during action {i} (exit "
                               f"{p.process.returncode})")
    print("actions:", ", ".join(f"{k} {v}" for k, v in sorted(monkey.counts.items())))

    if not close_everything(monkey):
        raise RuntimeError(f"windows left open: {p.windows()}")
    main = monkey.main()
    if (main.width, main.height) != MAIN_SIZE:
        raise AssertionError(f"main window is {main.width}x{main.height}, not 510x600")

    # The tool bar back at the top, where it started.
    for _ in range(5):
        floating = next((w for w in p.windows() if kind(w) == "toolbar"), None)
        board = find_board(d.picture(main))
        if floating is None and board is not None and board.x < 20 and board.y > 40:
            break
        monkey.drag_tool_bar(main, floating, "top")
        time.sleep(0.3)
        main = monkey.main()

    # It still answers: a new game brings the setup dialog, Esc closes it.
    p.new_game(main)

    # Blocks drawn one click at a time.
    board = find_board(d.picture(main))
    if board is None:
        raise AssertionError("the board is not to be seen")
    for _ in range(60):
        d.click(main.x + board.x + rng.randrange(500), main.y + board.y + rng.randrange(440, 500))
        time.sleep(0.03)
        if not all(kind(w) in ("main",) for w in p.windows()):
            close_everything(monkey)
    d.move(1200, 1000)  # no hover anywhere
    time.sleep(0.5)
    main = monkey.main()
    before = d.picture(main)

    d.iconify(main)
    time.sleep(0.5)
    d.restore(main)
    time.sleep(0.8)
    after_restore = d.picture(monkey.main())

    # A full repaint for certain: the view resized by moving the tool bar
    # away and back, so it paints the board afresh from the game state.
    monkey.drag_tool_bar(main, None, "left")
    time.sleep(0.4)
    main = monkey.main()
    monkey.drag_tool_bar(main, None, "top")
    time.sleep(0.4)
    d.move(1200, 1000)
    time.sleep(0.5)
    main = monkey.main()
    after_repaint = d.picture(main)

    # The board must match exactly; elsewhere Qt may leave a tool button
    # looking hovered after a drag, which is told but does not fail.
    board = find_board(d.picture(main))
    for name, picture in (("restore", after_restore), ("repaint", after_repaint)):
        if board.crop(before) != board.crop(picture):
            before.save(os.path.join(args.out, f"monkey-{seed}-before.png"))
            picture.save(os.path.join(args.out, f"monkey-{seed}-after-{name}.png"))
            raise AssertionError(f"the board differs after the {name} (seed {seed}); "
                                 f"pictures in {args.out}")
        box = before.difference_box(picture)
        if box:
            print(f"note: after the {name} the window differs outside the board in {box}")

    code = p.quit()
    if code != 0:
        raise AssertionError(f"exit code {code}; output:\n{p.output()[-3000:]}")
    print(f"monkey seed {seed}: {args.actions} actions, the program answered, kept "
          f"510x600, drew the same board after a forced repaint and exited with 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--seed", type=int,
                        default=int(os.environ["CORVASTIN_MONKEY_SEED"])
                        if os.environ.get("CORVASTIN_MONKEY_SEED") else None)
    parser.add_argument("--actions", type=int,
                        default=int(os.environ.get("CORVASTIN_MONKEY_ACTIONS", "3000")))
    parser.add_argument("--pause", type=float, default=0.03)
    parser.add_argument("--wrapper", default="")
    parser.add_argument("--start-timeout", type=float, default=30.0)
    parser.add_argument("--out", default="e2e-screenshots/monkey",
                        help="the program's output and, after a failure, the pictures")
    args = parser.parse_args()
    try:
        run(args)
    except Exception as error:  # the seed again, next to the failure
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
