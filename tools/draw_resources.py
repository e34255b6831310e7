#!/usr/bin/env python3
"""Draws the program's images and writes their files byte by byte.

    tools/draw_resources.py [output folder, default res/images]

writes toolbar.bmp (the new-game button), corvastin.ico (the application
icon: 48, 32 and 16 pixels, 8 bits per pixel) and document.ico (the
document icon: 32 and 16 pixels, 4 bits per pixel). Standard library only;
the output is the same on every run.

Images are lists of rows, top row first; a pixel is a palette index, or
None where the icon is transparent. The writers turn them into the
bottom-up rows of a device-independent bitmap.
"""

import math
import os
import struct
import sys

# The standard 16-colour palette, R, G, B.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, LIGHT_GREY, DARK_GREY, RED, GREEN, WHITE = 0, 7, 8, 9, 10, 15


# --- file formats -----------------------------------------------------------

def info_header(width, height, bpp, image_size, colours):
    # BITMAPINFOHEADER: size, width, height, planes, bits per pixel,
    # compression (BI_RGB), image size, resolution x and y (0: none given),
    # colours used, colours important.
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, 0, image_size, 0, 0,
                       colours, colours)


def palette_bytes(palette):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)


def pixel_rows(image, bpp):
    """Packs the rows bottom-up, each padded to 32 bits."""
    out = bytearray()
    for row in reversed(image):
        bits = bytearray()
        if bpp == 8:
            bits.extend(p or 0 for p in row)
        else:
            assert bpp == 4
            for x in range(0, len(row), 2):
                hi = row[x] or 0
                lo = (row[x + 1] or 0) if x + 1 < len(row) else 0
                bits.append(hi << 4 | lo)
        while len(bits) % 4:
            bits.append(0)
        out += bits
    return bytes(out)


def mask_rows(image):
    """The AND mask, bottom-up: a set bit is a transparent pixel."""
    out = bytearray()
    for row in reversed(image):
        bits = bytearray((len(row) + 31) // 32 * 4)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def bmp_file(image, palette):
    height, width = len(image), len(image[0])
    pixels = pixel_rows(image, 4)
    dib = info_header(width, height, 4, len(pixels), len(palette)) + palette_bytes(palette)
    offset = 14 + len(dib)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + dib + pixels


def icon_image(image, palette, bpp):
    size = len(image)
    pixels = pixel_rows(image, bpp)
    mask = mask_rows(image)
    # An icon image counts its colour rows and its mask rows in its height.
    # Colours used 0 means the full palette of its depth.
    return (info_header(size, 2 * size, bpp, len(pixels) + len(mask), 0)
            + palette_bytes(palette) + pixels + mask)


def ico_file(images):
    """images: (image, palette, bpp) for each entry of the directory."""
    blobs = [icon_image(*entry) for entry in images]
    out = bytearray(struct.pack('<HHH', 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for (image, palette, bpp), blob in zip(images, blobs):
        size = len(image)
        colour_count = 0 if bpp == 8 else 1 << bpp
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colour_count, 0, 1, bpp,
                           len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


# --- the tool-bar button: a green N with serifs on light grey ---------------

def new_game_button():
    image = [[LIGHT_GREY] * 16 for _ in range(15)]
    for row in range(1, 14):
        image[row][2] = GREEN    # left stem
        image[row][13] = GREEN   # right stem
    for col in (1, 2, 3):
        image[13][col] = GREEN   # foot of the left stem
    for col in (12, 13, 14):
        image[1][col] = GREEN    # head of the right stem
    # The diagonal, three pixels a row, from beside the left stem's top to
    # beside the right stem's bottom; each row's run overlaps the next.
    for row in range(1, 14):
        start = 3 + int((row - 1) * 7 / 12 + 0.5)
        for col in range(start, start + 3):
            image[row][col] = GREEN
    return image


# --- the application icon ---------------------------------------------------

SQUARE = (18, 28, 120)        # dark blue field
YELLOW = (255, 214, 40)
YELLOW_LIGHT = (255, 244, 150)
SHADOW = (6, 10, 56)
BEVEL_TOP = (214, 236, 255)
BEVEL_LEFT = (160, 206, 246)
BEVEL_RIGHT = (92, 150, 214)
BEVEL_BOTTOM = (60, 112, 184)
OUTLINE = (24, 48, 96)


def catmull_rom(points, steps):
    """A smooth curve through `points` (x, y), as a dense polyline."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                       + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in (0, 1)))
    out.append(points[-1])
    return out


class Stroke:
    """A pen stroke with a broad nib held at a slant, so that the line swells
    and thins as it turns, the way a hand-lettered flourish does."""

    def __init__(self, points, width, thin=0.3, nib_degrees=-35, taper=0.12, fade=0.0):
        self.path = catmull_rom(points, 24)
        nib = math.radians(nib_degrees)
        self.segments = []
        n = len(self.path) - 1
        for i in range(n):
            (x0, y0), (x1, y1) = self.path[i], self.path[i + 1]
            angle = math.atan2(y1 - y0, x1 - x0)
            w = width * (thin + (1 - thin) * abs(math.sin(angle - nib)))
            t = i / n
            # The pen lands and lifts: both ends narrow to a point.
            ends = min(1.0, t / taper, (1 - t) / taper) if taper else 1.0
            w *= 0.35 + 0.65 * ends
            # The letter is written with more weight than its flourish.
            w *= 1 - fade * t
            self.segments.append((x0, y0, x1, y1, w / 2))

    def covers(self, x, y):
        for x0, y0, x1, y1, r in self.segments:
            if x < min(x0, x1) - r or x > max(x0, x1) + r or y < min(y0, y1) - r \
                    or y > max(y0, y1) + r:
                continue
            dx, dy = x1 - x0, y1 - y0
            length2 = dx * dx + dy * dy
            t = 0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            if px * px + py * py <= r * r:
                return True
        return False


# The emblem in the unit square of the dark field (x right, y down): a
# cursive capital C whose tail swings round into a rising flourish.
EMBLEM_LARGE = [
    (0.74, 0.30), (0.80, 0.17), (0.62, 0.09), (0.38, 0.14), (0.20, 0.34),
    (0.17, 0.58), (0.30, 0.80), (0.52, 0.88), (0.76, 0.78), (0.87, 0.60),
    (0.76, 0.46), (0.62, 0.55), (0.64, 0.76), (0.80, 0.88), (0.95, 0.84),
]
EMBLEM_SMALL = [
    (0.78, 0.24), (0.56, 0.06), (0.26, 0.16), (0.10, 0.46), (0.22, 0.80),
    (0.52, 0.92), (0.80, 0.80), (0.96, 0.62),
]


def blend(a, b, t):
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(3))


def application_icon(size):
    """RGB rows (None where transparent) of one size of the application icon."""
    border = max(2, size // 8)
    inner = size - 2 * border
    if size >= 32:
        stroke = Stroke(EMBLEM_LARGE, width=0.18, fade=0.45)
        shadow_offset = size / 48
    else:
        stroke = Stroke(EMBLEM_SMALL, width=0.25, thin=0.45, taper=0.08)
        shadow_offset = 0
    samples = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            # The bevel: four mitred edges of the frame, light from above.
            edge = min(x, y, size - 1 - x, size - 1 - y)
            if edge < border:
                if x == 0 or y == 0 or x == size - 1 or y == size - 1:
                    corner = (x in (0, size - 1)) and (y in (0, size - 1))
                    row.append(None if corner and size > 16 else OUTLINE)
                    continue
                if y == edge:
                    colour = BEVEL_TOP
                elif size - 1 - y == edge:
                    colour = BEVEL_BOTTOM
                elif x == edge:
                    colour = BEVEL_LEFT
                else:
                    colour = BEVEL_RIGHT
                row.append(colour)
                continue
            # The field, with the emblem drawn with its shadow and smoothed
            # by sampling each pixel on a grid.
            ink = shade = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x - border + (sx + 0.5) / samples) / inner
                    v = (y - border + (sy + 0.5) / samples) / inner
                    if stroke.covers(u, v):
                        ink += 1
                    elif shadow_offset and stroke.covers(u - shadow_offset / inner,
                                                         v - shadow_offset / inner):
                        shade += 1
            n = samples * samples
            ink, shade = ink / n, shade / n
            # The ink is lighter towards the top of the field.
            top = (y - border) / max(1, inner - 1)
            pen = blend(YELLOW_LIGHT, YELLOW, min(1.0, top * 1.6))
            # At 16 pixels a steady tone keeps the thin stroke legible.
            pen = blend(pen, YELLOW, 0.5) if size < 32 else pen
            colour = blend(SQUARE, SHADOW, shade)
            colour = blend(colour, pen, ink)
            row.append(colour)
        rows.append(row)
    return rows


def indexed(images):
    """One 256-entry palette for all `images` (RGB rows) and the rows as
    indexes into it; transparent pixels stay None."""
    colours = sorted({p for image in images for row in image for p in row if p is not None})
    if len(colours) > 256:
        # Fold colours that differ only a little until they fit.
        step = 2
        while True:
            q = lambda c: tuple(min(255, (v + step // 2) // step * step) for v in c)
            folded = sorted({q(c) for c in colours})
            if len(folded) <= 256:
                break
            step *= 2
        mapping = {c: q(c) for c in colours}
        colours = folded
    else:
        mapping = {c: c for c in colours}
    palette = [(0, 0, 0)] + [c for c in colours if c != (0, 0, 0)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {c: i for i, c in enumerate(palette[:len(colours) + 1])}
    out = [[[None if p is None else index[mapping[p]] for p in row] for row in image]
           for image in images]
    return palette, out


# --- the document icon ------------------------------------------------------

# Capital letters and a digit for the title: 4 pixels wide and 5 high for
# the large sheet, 3 by 5 for the small one.
LARGE_FONT = {
    'D': ['XXX.', 'X..X', 'X..X', 'X..X', 'XXX.'],
    'O': ['.XX.', 'X..X', 'X..X', 'X..X', '.XX.'],
    'C': ['.XXX', 'X...', 'X...', 'X...', '.XXX'],
    '1': ['.X.', 'XX.', '.X.', '.X.', 'XXX'],
}
SMALL_FONT = {
    'D': ['XX.', 'X.X', 'X.X', 'X.X', 'XX.'],
    'O': ['XXX', 'X.X', 'X.X', 'X.X', 'XXX'],
    'C': ['XXX', 'X..', 'X..', 'X..', 'XXX'],
}


def document_icon(size):
    if size == 32:
        left, right, top, bottom, curl = 5, 26, 1, 30, 10
        word, text_at, lines = 'DOC1', (7, 4), [(12, 8, 23), (15, 8, 23), (18, 8, 23),
                                                (21, 8, 17), (24, 8, 14)]
    else:
        left, right, top, bottom, curl = 1, 14, 0, 15, 6
        word, text_at, lines = 'DOC', (2, 2), [(8, 3, 12), (10, 3, 8)]
    image = [[None] * size for _ in range(size)]
    # The sheet, its lower right corner cut away along a diagonal.
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if (x - (right - curl)) + (y - (bottom - curl)) > curl:
                continue
            edge = x in (left, right) or y in (top, bottom) or \
                (x - (right - curl)) + (y - (bottom - curl)) == curl
            image[y][x] = BLACK if edge else WHITE
    # The corner curls up over the sheet: a grey flap between the cut and a
    # curve that bows in towards the page, with a one-pixel black rim and a
    # darker crease along the cut.
    cx, cy = right - curl, bottom - curl
    reach = math.sqrt(curl)

    def flap(u, v):
        return 0 <= u and 0 <= v and u + v < curl and \
            math.sqrt(u + 0.5) + math.sqrt(v + 0.5) >= reach

    for v in range(curl + 1):
        for u in range(curl + 1):
            if not flap(u, v):
                continue
            rim = not (flap(u - 1, v) and flap(u, v - 1))
            crease = u + v == curl - 1
            image[cy + v][cx + u] = BLACK if rim else DARK_GREY if crease else LIGHT_GREY
    # The red title.
    font = LARGE_FONT if size == 32 else SMALL_FONT
    x, y = text_at
    for ch in word:
        for dy, line in enumerate(font[ch]):
            for dx, c in enumerate(line):
                if c == 'X':
                    image[y + dy][x + dx] = RED
        x += len(font[ch][0]) + 1
    # Grey lines of text, stopping short of the curl.
    for y, x0, x1 in lines:
        for x in range(x0, x1 + 1):
            if image[y][x] == WHITE:
                image[y][x] = DARK_GREY
    return image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'res', 'images')
    os.makedirs(folder, exist_ok=True)
    files = {}
    files['toolbar.bmp'] = bmp_file(new_game_button(), VGA)
    palette, icons = indexed([application_icon(s) for s in (48, 32, 16)])
    files['corvastin.ico'] = ico_file([(icon, palette, 8) for icon in icons])
    files['document.ico'] = ico_file([(document_icon(s), VGA, 4) for s in (32, 16)])
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
        print(f'{name}: {len(data)} bytes')


if __name__ == '__main__':
    main()
