#!/usr/bin/env python3
"""Draws the game's own small textures into content/textures (standard library only; run it again after a change).

belt.png   -- a conveyor belt: dark rubber with bright chevrons along v (the belt runs along v), light rims at the
              u edges; tiles in both directions.
streak.png -- a soft white stripe on transparent, the highlight a shine material slides across a surface.
"""
import math
import os
import struct
import zlib


def write_png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def belt(x, y):
    # Chevrons pointing along +v: a stripe where (v + |u - 0.5|) is near a whole number of periods.
    u, v = (x + 0.5) / 64, (y + 0.5) / 64
    d = (v * 2 + abs(u - 0.5) * 1.2) % 1.0
    edge = min(abs(u - 0.06), abs(u - 0.94))
    if edge < 0.035:
        return (236, 240, 245, 255)  # the belt's light rims
    stripe = 1.0 - min(1.0, abs(d - 0.5) / 0.12)
    base = (70, 76, 92)
    hi = (255, 202, 40)
    t = max(0.0, min(1.0, stripe * 3 - 1))
    return tuple(int(b + (h - b) * t) for b, h in zip(base, hi)) + (255,)


def streak(x, y):
    u = (x + 0.5) / 128
    a = math.exp(-((u - 0.5) / 0.035) ** 2)
    return (255, 255, 255, int(255 * a))


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "belt.png"), 64, 64, belt)
    write_png(os.path.join(out, "streak.png"), 128, 8, streak)
