#!/usr/bin/env python3
"""Makes the sample cross-promotion data the game reads offline: the rotation period, the list of
the publisher's (invented) apps and one icon per app, each a plain emblem on its own colour.

Run from the repository root; it rewrites content/promo/. The same files are what the tests'
loopback server serves.
"""
import math
from pathlib import Path

from make_assets import write_png

PROMO = Path("content/promo")
ROTATION_SECONDS = 5

# (app line, background colour, emblem colour); our own line comes first, so the rotation keeps
# to the other apps of its category (8, horror). The puzzle game of category 6 never shows.
APPS = [
    ("com.gravelight.game_8", None, None),
    ("com.ashgrovegames.hollowmanor_8", (40, 20, 60, 255), (220, 200, 255, 255)),
    ("com.ashgrovegames.marshlights_8", (10, 50, 40, 255), (160, 255, 170, 255)),
    ("com.ashgrovegames.lastferry_8", (60, 30, 10, 255), (255, 200, 120, 255)),
    ("com.ashgrovegames.tinytowers_6", (20, 60, 120, 255), (255, 255, 255, 255)),
]
ICON_SIZE = 128


def emblem(background, colour, spokes):
    def pixel(x, y):
        cx, cy = x - ICON_SIZE / 2 + 0.5, y - ICON_SIZE / 2 + 0.5
        radius = math.hypot(cx, cy)
        wave = (math.cos(spokes * math.atan2(cy, cx)) + 1) / 2
        return colour if radius < ICON_SIZE * (0.2 + 0.18 * wave) else background

    return pixel


def main():
    (PROMO / "games").mkdir(parents=True, exist_ok=True)
    (PROMO / "settings.txt").write_text(f"{ROTATION_SECONDS}\n")
    (PROMO / "apps.txt").write_text("\n".join(line for line, _, _ in APPS))
    for spokes, (line, background, colour) in enumerate(APPS, start=2):
        if background:
            write_png(PROMO / "games" / line, ICON_SIZE, ICON_SIZE,
                      emblem(background, colour, spokes))


if __name__ == "__main__":
    main()
