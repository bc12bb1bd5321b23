#!/usr/bin/env python3
"""Writes scrynex.ico from scrynex32.xpm: one 32 x 32 picture, 32 bits per
pixel with alpha, plus the AND mask older systems use.

Run once after changing the picture:  python3 make-ico.py  (in browser/res).
Reads the XPM forms the program's pictures use: one character per pixel,
colours "#RRGGBB" or "None"."""

import re
import struct
import sys
from pathlib import Path


def read_xpm(path):
    strings = re.findall(r'"([^"]*)"', Path(path).read_text())
    width, height, ncolors, cpp = map(int, strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + ncolors]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        else:
            rgb = int(value.lstrip("#"), 16)
            palette[key] = ((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF)
    rows = strings[1 + ncolors:1 + ncolors + height]
    pixels = [[palette[row[x * cpp:(x + 1) * cpp]] for x in range(width)] for row in rows]
    return width, height, pixels


def ico(width, height, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    color = b"".join(struct.pack("BBBB", b, g, r, a)
                     for row in reversed(pixels) for (r, g, b, a) in row)
    stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 0x80:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    image = header + color + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = Path(__file__).resolve().parent
    Path(here / "scrynex.ico").write_bytes(ico(*read_xpm(here / "scrynex32.xpm")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
