#!/usr/bin/env python3
"""Draws the viewer pictures of the two dictionaries as 32x32 24-bit BMP files:
synon.bmp two equal bars (words of one meaning), anton.bmp two opposite arrows."""
import struct
import sys

SIZE = 32


def bmp(pixels):
    row = SIZE * 3
    data = b"".join(
        b"".join(struct.pack("BBB", *pixels[y][x][::-1]) for x in range(SIZE))
        for y in reversed(range(SIZE)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    assert row % 4 == 0
    return header + info + data


def canvas():
    return [[(255, 255, 255) for _ in range(SIZE)] for _ in range(SIZE)]


def synon():
    p = canvas()
    for y in list(range(9, 14)) + list(range(18, 23)):
        for x in range(5, 27):
            p[y][x] = (30, 90, 170)
    return p


def anton():
    p = canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            # Right arrow in the upper half, left arrow in the lower half.
            if 6 <= y <= 13 and (4 <= x <= 19 and 8 <= y <= 11 or 19 <= x <= 27 and abs(y - 9.5) <= 27 - x):
                p[y][x] = (190, 40, 40)
            if 18 <= y <= 25 and (12 <= x <= 27 and 20 <= y <= 23 or 4 <= x <= 12 and abs(y - 21.5) <= x - 4):
                p[y][x] = (190, 40, 40)
    return p


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, draw in (("synon", synon), ("anton", anton)):
        with open(f"{folder}/{name}.bmp", "wb") as out:
            out.write(bmp(draw()))
