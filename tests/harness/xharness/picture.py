"""Pixels read from the X server, and PNG files of them for the reader.

A picture holds rows of 32-bit pixels as the server sends them on a 24-bit
screen: blue, green, red and an unused byte.
"""

import os
import zlib
import struct


class Picture:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, bytes(data)

    def __eq__(self, other):
        return (isinstance(other, Picture) and (self.width, self.height) == (other.width, other.height)
                and self.rgb() == other.rgb())

    def __repr__(self):
        return f"<picture {self.width}x{self.height}>"

    def pixel(self, x, y):
        """(red, green, blue) at x, y."""
        i = (y * self.width + x) * 4
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def crop(self, x, y, width, height):
        """The part from x, y of at most `width` x `height` pixels."""
        width = max(0, min(width, self.width - x))
        height = max(0, min(height, self.height - y))
        rows = (self.data[((y + r) * self.width + x) * 4:((y + r) * self.width + x + width) * 4]
                for r in range(height))
        return Picture(width, height, b"".join(rows))

    def rgb(self):
        """The pixels as red, green, blue bytes, row after row."""
        out = bytearray(self.width * self.height * 3)
        out[0::3], out[1::3], out[2::3] = self.data[2::4], self.data[1::4], self.data[0::4]
        return bytes(out)

    def difference_box(self, other):
        """(left, top, right, bottom) around the pixels that differ, None
        when none does."""
        if (self.width, self.height) != (other.width, other.height):
            return (0, 0, max(self.width, other.width), max(self.height, other.height))
        a, b, stride = self.rgb(), other.rgb(), self.width * 3
        rows = [y for y in range(self.height) if a[y * stride:(y + 1) * stride] != b[y * stride:(y + 1) * stride]]
        if not rows:
            return None
        columns = [x for x in range(self.width)
                   if any(a[y * stride + x * 3:y * stride + x * 3 + 3] != b[y * stride + x * 3:y * stride + x * 3 + 3]
                          for y in rows)]
        return (min(columns), rows[0], max(columns) + 1, rows[-1] + 1)

    def save(self, path):
        """Writes the picture as an 8-bit RGB PNG file."""
        rgb, stride = self.rgb(), self.width * 3
        # Each row starts with its filter type, 0: the bytes as they are.
        raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
        return path
