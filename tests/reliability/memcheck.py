#!/usr/bin/python3
"""One start, two complete games and a quit of the real program under
Valgrind's memcheck, in a private X server. Fails when memcheck finds memory
definitely lost, or an invalid access, whose allocation or fault lies in our
own code: the first frame past the allocator (or the faulting frame) in the
program's binary. Leaks inside Qt and the system libraries are listed but do
not fail the run.

    memcheck.py BINARY [--out FOLDER]
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from xharness import NOBODY, YELLOW_WINS, Program, XServer  # noqa: E402

ALLOCATORS = ("malloc", "calloc", "realloc", "operator new", "operator new[]", "strdup",
              "memalign", "posix_memalign", "aligned_alloc")
TIMEOUT = 120.0  # everything is some 20 to 50 times slower under memcheck


def play_one_game(p, main, board, first_game):
    """A new game by Ctrl+N (Esc in the setup dialog: two players), then a
    row of four in the bottom row for the player who begins, and the end of
    the game: the message box and the setup dialog of the next game."""
    if first_game:
        p.new_game(main)
    p.play(main, board, YELLOW_WINS)
    p.answer("message", "Return", what="the end-of-game box")
    p.answer("setup", "Escape", what="the next game's setup dialog")


def ours(frames, binary):
    return any(f.get("obj") == binary for f in frames[:1])


def frames_of(stack):
    found = []
    for frame in stack.findall("frame"):
        found.append({"fn": frame.findtext("fn") or "?", "obj": frame.findtext("obj") or "",
                      "file": frame.findtext("file") or "", "line": frame.findtext("line") or ""})
    return found


def past_allocator(frames):
    i = 0
    while i < len(frames) and frames[i]["fn"].startswith(ALLOCATORS):
        i += 1
    return frames[i:]


def describe(frames, depth=6):
    return "\n".join(f"    {f['fn']} ({os.path.basename(f['obj'])} {f['file']}:{f['line']})"
                     for f in frames[:depth])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--out", default="e2e-screenshots/memcheck", help="the program's output")
    args = parser.parse_args()
    binary = os.path.realpath(args.binary)
    # One report per process: a library may fork a helper, whose copy of
    # memcheck would write into the same file.
    reports = tempfile.mkdtemp(prefix="memcheck-")
    os.chmod(reports, 0o777)
    wrapper = ["valgrind", "--tool=memcheck", "--leak-check=full",
               "--show-leak-kinds=definite", "--num-callers=30", "--xml=yes",
               f"--xml-file={reports}/%p.xml"]
    user = NOBODY if os.geteuid() == 0 else None
    with XServer(log_dir=args.out) as server:
        p = Program(server, binary, args.out, user=user, wrapper=wrapper, timeout=TIMEOUT)
        try:
            started = time.monotonic()
            p.start()
            main_window = p.main()
            # Under memcheck the first paint can come long after the window
            # maps, the more so on a busy machine: look for the board until
            # it shows.
            board = p.board(main_window)
            play_one_game(p, main_window, board, first_game=True)
            play_one_game(p, main_window, board, first_game=False)
            code = p.quit()
            print(f"under memcheck: start, two games and quit in {time.monotonic() - started:.0f} s, "
                  f"exit {code}")
            pid = p.process.pid
        finally:
            p.stop()
    tree = ET.parse(os.path.join(reports, f"{pid}.xml"))
    failures, others = [], 0
    for error in tree.getroot().findall("error"):
        what = error.findtext("kind")
        stack = error.find("stack")
        frames = frames_of(stack) if stack is not None else []
        if what.startswith("Leak_"):
            if what != "Leak_DefinitelyLost":
                continue
            text = (error.find("xwhat").findtext("text") if error.find("xwhat") is not None
                    else "")
            if ours(past_allocator(frames), binary):
                failures.append(f"definitely lost: {text}\n{describe(frames)}")
            else:
                others += 1
                print(f"not ours: {text}\n{describe(past_allocator(frames), 4)}")
        elif ours(frames, binary):
            failures.append(f"{what}: {error.findtext('what')}\n{describe(frames)}")
    shutil.rmtree(reports, ignore_errors=True)
    print(f"memcheck: {len(failures)} reports in our code, {others} definite leaks in "
          f"libraries (not ours)")
    for failure in failures:
        print(failure, file=sys.stderr)
    if code != 0:
        print(f"FAILED: exit code {code}\n{p.output()[-3000:]}", file=sys.stderr)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
