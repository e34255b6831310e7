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
    """Where the board is in a picture: the top left pixel of its grid, and
    whether its whole width is to be seen."""

    def __init__(self, x, y, whole):
        self.x, self.y, self.whole = x, y, whole

    def __repr__(self):
        return f"<board at {self.x}, {self.y}{'' if self.whole else ', cut off'}>"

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
        if left + 19 > picture.width or top + 19 > picture.height:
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


def find_board(picture):
    """The board in `picture`, found by its top grid line and its left one:
    light grey pixels, at least 300 in a row (the board is cut off where a
    tool bar docked at the side leaves the view narrower) and 20 down. None
    when it is not to be seen."""
    width, height, data = picture.width, picture.height, picture.data
    start = 0
    while True:
        found = _GREY_RUN.search(data, start)
        if found is None:
            return None
        offset = found.start()
        x, y = offset // 4 % width, offset // 4 // width
        if (offset % 4 == 0 and x + 300 <= width and y + 20 < height and
                all(data[offset + k * width * 4:offset + k * width * 4 + 3] == _GREY
                    for k in range(20))):
            right = x + SIZE - 2
            whole = right < width and data[(y * width + right) * 4:(y * width + right) * 4 + 3] == _GREY
            return Board(x, y, whole)
        start = offset + 4 - offset % 4 if offset % 4 else offset + 4
