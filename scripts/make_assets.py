#!/usr/bin/env python3
"""Makes the game's placeholder sprites, plain shapes, and the desktop icon. The sounds are
scripts/make_sounds.py's.

Run from the repository root; it rewrites content/sprites/*.png and packaging/gravelight.png.
"""
import math
import struct
import zlib
from pathlib import Path

SPRITES = Path("content/sprites")
ICON = Path("packaging/gravelight.png")


def write_png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            row += bytes(pixel(x, y))
        rows += row
    write_png_rows(path, width, height, rows)


def write_png_rows(path, width, height, rows):
    """An RGBA picture of 8 bits a channel, from its rows, each led by its filter byte."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def star(colour, outline_only=False):
    def inside(x, y, size=32):
        cx, cy = x - size / 2 + 0.5, y - size / 2 + 0.5
        angle = math.atan2(cy, cx)
        radius = math.hypot(cx, cy)
        spoke = (math.cos(5 * (angle + math.pi / 2)) + 1) / 2
        edge = size * (0.22 + 0.26 * spoke)
        if outline_only:
            return edge - 2.5 < radius < edge
        return radius < edge

    return lambda x, y: colour if inside(x, y) else (0, 0, 0, 0)


def rounded(colour, size, corner):
    w, h = size

    def pixel(x, y):
        dx = max(corner - x, 0, x - (w - 1 - corner))
        dy = max(corner - y, 0, y - (h - 1 - corner))
        return colour if dx * dx + dy * dy <= corner * corner else (0, 0, 0, 0)

    return pixel


def lock(x, y):
    body = 8 <= x < 24 and 14 <= y < 28
    shackle = 10 <= x < 22 and 4 <= y < 16 and not (13 <= x < 19 and 7 <= y < 16)
    return (220, 220, 220, 255) if body or shackle else (0, 0, 0, 0)


def make_sprites():
    SPRITES.mkdir(parents=True, exist_ok=True)
    write_png(SPRITES / "star_filled.png", 32, 32, star((250, 200, 40, 255)))
    write_png(SPRITES / "star_empty.png", 32, 32, star((160, 160, 160, 255), outline_only=True))
    write_png(SPRITES / "star_white.png", 32, 32, star((255, 255, 255, 255)))
    write_png(SPRITES / "panel.png", 64, 64, rounded((20, 22, 28, 230), (64, 64), 10))
    write_png(SPRITES / "button.png", 64, 24, rounded((110, 20, 20, 255), (64, 24), 6))
    write_png(SPRITES / "lock.png", 32, 32, lock)
    write_png(SPRITES / "white.png", 4, 4, lambda x, y: (255, 255, 255, 255))
    write_png(SPRITES / "black.png", 4, 4, lambda x, y: (0, 0, 0, 255))


def icon(x, y, size=256):
    """A lantern's warm glow on a night sky, over the dark line of a grave mound."""
    dx, dy = (x - size * 0.5) / size, (y - size * 0.42) / size
    glow = max(0.0, 1.0 - math.sqrt(dx * dx + dy * dy) * 3.2) ** 1.6
    corner = min(x, y, size - 1 - x, size - 1 - y)
    if corner < 24 and math.hypot(max(0, 24 - x, x - (size - 25)), max(0, 24 - y, y - (size - 25))) > 24:
        return (0, 0, 0, 0)
    if y > size * 0.74 - 18 * math.cos((x / size - 0.5) * math.pi):
        return (8, 8, 12, 255)
    sky = (14, 16, 30)
    warm = (255, 190, 90)
    return tuple(int(s + (w - s) * glow) for s, w in zip(sky, warm)) + (255,)


def make_icon():
    ICON.parent.mkdir(parents=True, exist_ok=True)
    write_png(ICON, 256, 256, icon)


if __name__ == "__main__":
    make_sprites()
    make_icon()
