"""The board as it shows on the screen: 25 x 25 cells of 20 pixels, framed
by light grey grid lines, the last of them one pixel past the 500th.
Cells count from the top left, rows downwards."""

import re

WHITE = (255, 255, 255)
# The colours of players 0 and 1.
CYAN, YELLOW = (0, 255, 255), (255, 255, 0)
CELL = 20
SIZE = 501  # 25 cells and the closing grid line
# A short game to its end: yellow along the bottom row, cyan on top of it;
# yellow's fourth block, the seventh of the game, wins.
YELLOW_WINS = ((0, 24), (0, 23), (1, 24), (1, 23), (2, 24), (2, 23), (3, 24))

_GREY = b"\xc8\xc8\xc8"  # the grid colour, 200, 200, 200, as the screen holds it
_GREY_RUN = re.compile(rb"(?:\xc8\xc8\xc8.){300}", re.S)


class Board:
    """Where the board is in a picture: the top left pixel of its grid (out
    of the picture where the view shows it scrolled), whether its whole
    width is to be seen, and whether its floor row shows its whole height
    (its bottom edge in sight)."""

    def __init__(self, x, y, whole, floor=True):
        self.x, self.y, self.whole, self.floor = x, y, whole, floor

    def __repr__(self):
        return (f"<board at {self.x}, {self.y}{'' if self.whole else ', cut off'}"
                f"{'' if self.floor else ', floor row cut'}>")

    def __eq__(self, other):
        return isinstance(other, Board) and (self.x, self.y, self.whole, self.floor) == \
            (other.x, other.y, other.whole, other.floor)

    def cell(self, column, row):
        """The centre of a cell, in the picture's coordinates."""
        return self.x + CELL * column + CELL // 2, self.y + CELL * row + CELL // 2

    def in_sight(self, width, height):
        """Whether all 25 x 25 cells lie inside a picture of that size."""
        return self.x >= 0 and self.y >= 0 and self.x + 500 <= width and self.y + 500 <= height

    def block(self, picture, column, row):
        """The colour of the block shown whole in a cell: its 19 x 19
        square, black outline, one colour inside; None when the cell shows
        anything else (empty, cut off, covered)."""
        left, top = self.x + CELL * column + 1, self.y + CELL * row + 1
        if left < 0 or top < 0 or left + 19 > picture.width or top + 19 > picture.height:
            return None
        inside = picture.pixel(left + 1, top + 1)
        for dy in range(19):
            for dx in range(19):
                ring = dx in (0, 18) or dy in (0, 18)
                if picture.pixel(left + dx, top + dy) != ((0, 0, 0) if ring else inside):
                    return None
        return inside

    def crop(self, picture):
        """The board's 501 x 501 pixels (as far as they are to be seen)."""
        return picture.crop(self.x, self.y, SIZE, SIZE)


def _grey(data, width, height, x, y):
    return 0 <= x < width and 0 <= y < height and data[(y * width + x) * 4:(y * width + x) * 4 + 3] == _GREY


def _start(first, end, before, across):
    """Where the board starts along one axis, from the first grid line in
    sight (`first`) and the last grey pixel of the line through it
    (`end`); `before(p)`: whether that line goes on at p, `across(p)`:
    whether a grid line crosses it at p. The board's far edge is two grey
    lines, its rectangle's at 499 and its last grid line at 500; a view
    that scrolls shows its 500 content pixels, the first of the two alone.
    Where the far edge is not to be seen the board starts at the first
    line, if the line begins there; else None (neither edge in sight). Also
    whether the far edge is to be seen."""
    span = end - first
    if across(end) and (span % CELL == CELL - 1 or (span % CELL == 0 and across(end - 1))):
        return end - (SIZE - 1 if span % CELL == 0 else SIZE - 2), True
    return (first if not before(first - 1) else None), False


def find_board(picture):
    """The board in `picture`, found by its grid lines: light grey pixels,
    at least 300 in a row (the board is cut off where a tool bar docked at
    the side leaves the view narrower, or where the view shows it
    scrolled) and 20 down, and placed by whichever of its edges are to be
    seen. None when it is not to be seen, or when neither its left nor its
    right edge is (neither its top nor its bottom)."""
    width, height, data = picture.width, picture.height, picture.data
    start = 0
    while True:
        found = _GREY_RUN.search(data, start)
        if found is None:
            return None
        offset = found.start()
        x, y = offset // 4 % width, offset // 4 // width
        if (offset % 4 == 0 and x + 300 <= width and y + 20 < height and
                all(_grey(data, width, height, x, y + k) for k in range(20))):
            break
        start = offset + 4 - offset % 4 if offset % 4 else offset + 4
    right = x
    # No further than the board reaches, whatever grey lies beyond it.
    while right < x + SIZE - 1 and _grey(data, width, height, right + 1, y):
        right += 1
    bottom = y
    while bottom < y + SIZE - 1 and _grey(data, width, height, x, bottom + 1):
        bottom += 1
    left, right_seen = _start(x, right, lambda p: _grey(data, width, height, p, y),
                              lambda p: all(_grey(data, width, height, p, y + k) for k in range(CELL)))
    top, floor = _start(y, bottom, lambda p: _grey(data, width, height, x, p),
                        lambda p: all(_grey(data, width, height, x + k, p) for k in range(CELL)))
    if left is None or top is None:
        return None
    return Board(left, top, left == x and right_seen, floor)
