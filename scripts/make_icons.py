#!/usr/bin/python3
"""Draws the HUD's icons: the on-screen controls, the crosshair and its hit marker, the bullet
beside the ammunition counter, and the health bar's heart, frame and fill.

Python with Debian's python3-numpy. Each control is a white line or silhouette drawing over a
soft dark disc, with a dark rim round the drawing itself, so it reads over the gate's glow as
well as over the night. Every shape is a signed distance, so edges are smooth without
supersampling, and the same run always writes the same bytes.

Run from the repository root; it rewrites content/sprites/icon_*.png and the HUD pieces named
in HUD_PIECES below.
"""
import math
from pathlib import Path

import numpy as np

from make_assets import write_png_rows

SPRITES = Path("content/sprites")
SIZE = 128  # a control's picture: a finger's size on a phone, drawn at about its shown size

WHITE = (1.0, 1.0, 1.0)
DARK = (0.03, 0.03, 0.04)


def write_png(path, rgba):
    """rgba: float array (height, width, 4) in 0..1, straight (not premultiplied) alpha."""
    pixels = np.clip(np.round(rgba * 255.0), 0, 255).astype(np.uint8)
    height, width = pixels.shape[:2]
    rows = b"".join(b"\x00" + pixels[y].tobytes() for y in range(height))
    write_png_rows(path, width, height, rows)


class Canvas:
    """Pixel centres in units of the picture's side (0..1, y down), and a scale to pixels."""

    def __init__(self, width, height=None):
        self.width, self.height = width, height or width
        ys, xs = np.mgrid[0:self.height, 0:self.width].astype(np.float64)
        self.unit = float(min(self.width, self.height))
        self.x = (xs + 0.5) / self.unit
        self.y = (ys + 0.5) / self.unit
        self.rgba = np.zeros((self.height, self.width, 4))

    def pixels(self, distance):
        return distance * self.unit

    def paint(self, coverage, colour, opacity=1.0):
        """Lays a colour over what is there, by coverage (0..1 per pixel)."""
        a = np.clip(coverage, 0.0, 1.0) * opacity
        old_a = self.rgba[..., 3]
        new_a = a + old_a * (1.0 - a)
        safe = np.where(new_a > 0, new_a, 1.0)
        for c in range(3):
            self.rgba[..., c] = (colour[c] * a + self.rgba[..., c] * old_a * (1.0 - a)) / safe
        self.rgba[..., 3] = new_a


# Shapes: signed distances in picture units, negative inside.

def circle(cv, cx, cy, r):
    return np.hypot(cv.x - cx, cv.y - cy) - r


def ring(cv, cx, cy, r, width):
    return np.abs(np.hypot(cv.x - cx, cv.y - cy) - r) - width / 2


def segment(cv, ax, ay, bx, by, width):
    px, py = cv.x - ax, cv.y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - dx * t, py - dy * t) - width / 2


def polyline(cv, points, width):
    return union(*(segment(cv, *a, *b, width) for a, b in zip(points, points[1:])))


def box(cv, cx, cy, half_w, half_h, corner=0.0):
    qx = np.abs(cv.x - cx) - half_w + corner
    qy = np.abs(cv.y - cy) - half_h + corner
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - corner


def polygon(cv, points):
    """Any simple polygon: the distance to its nearest edge, negative by the even-odd rule."""
    d = np.full(cv.x.shape, np.inf)
    inside = np.zeros(cv.x.shape, dtype=bool)
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        d = np.minimum(d, segment(cv, ax, ay, bx, by, 0.0))
        crosses = (ay > cv.y) != (by > cv.y)
        at_x = ax + (cv.y - ay) * (bx - ax) / np.where(by != ay, by - ay, 1e-9)
        inside ^= crosses & (cv.x < at_x)
    return np.where(inside, -d, d)


def arc(cv, cx, cy, r, width, start, end):
    """Part of a ring from angle `start` to `end` (degrees, clockwise on screen), round ends."""
    angle = np.degrees(np.arctan2(cv.y - cy, cv.x - cx)) % 360.0
    span = (end - start) % 360.0
    on_arc = (angle - start) % 360.0 <= span
    along = np.abs(np.hypot(cv.x - cx, cv.y - cy) - r)
    ends = []
    for a in (start, end):
        ex, ey = cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))
        ends.append(np.hypot(cv.x - ex, cv.y - ey))
    return np.where(on_arc, along, np.minimum(*ends)) - width / 2


def union(*shapes):
    return np.minimum.reduce(shapes)


def cut(shape, hole):
    return np.maximum(shape, -hole)


def coverage(cv, distance, soft=0.5):
    """From a signed distance to how much of each pixel is covered: a pixel-wide edge."""
    return np.clip(0.5 - cv.pixels(distance) / (2 * soft), 0.0, 1.0)


# The controls' drawings, in the unit square, about 0.25..0.75 across so the backing shows round.

LINE = 0.055  # the stroke of line drawings: 7 pixels at 128


def draw_stick(cv):
    shape = ring(cv, 0.5, 0.5, 0.36, LINE * 0.7)
    for turn in range(4):
        a = math.radians(turn * 90)
        tip = 0.27

        def at(along, across):
            return (0.5 + math.cos(a) * along - math.sin(a) * across,
                    0.5 + math.sin(a) * along + math.cos(a) * across)

        shape = union(shape, polygon(cv, [at(tip, 0), at(tip - 0.08, -0.07), at(tip - 0.08, 0.07)]))
    return shape


def draw_knob(cv):
    return union(circle(cv, 0.5, 0.5, 0.13), ring(cv, 0.5, 0.5, 0.27, LINE * 0.8))


def draw_look(cv):
    # An eye between two arrows: drag here to look round.
    upper = arc(cv, 0.5, 0.72, 0.3, LINE * 0.8, 222, 318)
    lower = arc(cv, 0.5, 0.28, 0.3, LINE * 0.8, 42, 138)
    pupil = circle(cv, 0.5, 0.5, 0.075)
    left = polygon(cv, [(0.08, 0.5), (0.17, 0.42), (0.17, 0.58)])
    right = polygon(cv, [(0.92, 0.5), (0.83, 0.42), (0.83, 0.58)])
    return union(upper, lower, pupil, left, right)


def draw_fire(cv):
    # A burst: a hot core and rays round it.
    shape = circle(cv, 0.5, 0.5, 0.1)
    for ray in range(8):
        a = math.radians(ray * 45 + 22.5)
        inner, outer = (0.17, 0.33) if ray % 2 == 0 else (0.17, 0.27)
        shape = union(shape, segment(cv, 0.5 + math.cos(a) * inner, 0.5 + math.sin(a) * inner,
                                     0.5 + math.cos(a) * outer, 0.5 + math.sin(a) * outer, LINE))
    return shape


def draw_reload(cv):
    # Two arrows chasing each other round a circle.
    shape = union(arc(cv, 0.5, 0.5, 0.22, LINE, 200, 330), arc(cv, 0.5, 0.5, 0.22, LINE, 20, 150))
    for end in (330, 150):
        a = math.radians(end)
        ex, ey = 0.5 + 0.22 * math.cos(a), 0.5 + 0.22 * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)  # clockwise on screen
        nx, ny = math.cos(a), math.sin(a)
        back_x, back_y = ex - tx * 0.02, ey - ty * 0.02
        head = [(ex + tx * 0.1, ey + ty * 0.1),
                (back_x + nx * 0.085, back_y + ny * 0.085),
                (back_x - nx * 0.085, back_y - ny * 0.085)]
        shape = union(shape, polygon(cv, head))
    return shape


def draw_aim(cv):
    # A scope's reticle: a ring, four ticks in from it and a dot.
    shape = union(ring(cv, 0.5, 0.5, 0.25, LINE * 0.8), circle(cv, 0.5, 0.5, 0.035))
    for (dx, dy) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        shape = union(shape, segment(cv, 0.5 + dx * 0.1, 0.5 + dy * 0.1,
                                     0.5 + dx * 0.33, 0.5 + dy * 0.33, LINE * 0.8))
    return shape


def draw_jump(cv):
    # An arrow up off the ground.
    shaft = segment(cv, 0.5, 0.62, 0.5, 0.34, LINE * 1.2)
    head = polygon(cv, [(0.5, 0.2), (0.35, 0.38), (0.65, 0.38)])
    ground = segment(cv, 0.3, 0.76, 0.7, 0.76, LINE)
    return union(shaft, head, ground)


def draw_crouch(cv):
    # A figure down on its haunches, under a chevron pressing down.
    w = LINE * 1.1
    head = circle(cv, 0.42, 0.4, 0.065)
    body = segment(cv, 0.45, 0.5, 0.55, 0.64, w)
    arm = polyline(cv, [(0.48, 0.53), (0.6, 0.56), (0.68, 0.5)], w)
    legs = polyline(cv, [(0.55, 0.64), (0.67, 0.62), (0.66, 0.76)], w)
    back = polyline(cv, [(0.55, 0.64), (0.44, 0.7), (0.36, 0.77)], w)
    ground = segment(cv, 0.28, 0.8, 0.72, 0.8, LINE * 0.8)
    chevron = polyline(cv, [(0.36, 0.18), (0.5, 0.27), (0.64, 0.18)], LINE)
    return union(head, body, arm, legs, back, ground, chevron)


def draw_run(cv):
    # A running figure, leaning into the stride.
    head = circle(cv, 0.6, 0.22, 0.065)
    w = LINE * 1.1
    body = segment(cv, 0.56, 0.33, 0.48, 0.55, w)
    arms = polyline(cv, [(0.36, 0.46), (0.44, 0.36), (0.56, 0.35), (0.66, 0.45), (0.74, 0.4)], w)
    front = polyline(cv, [(0.48, 0.55), (0.62, 0.63), (0.6, 0.79)], w)
    back = polyline(cv, [(0.48, 0.55), (0.4, 0.68), (0.26, 0.7)], w)
    return union(head, body, arms, front, back)


def draw_lantern(cv):
    # A hooded lantern: its handle, cap, glass with a flame, and base.
    handle = arc(cv, 0.5, 0.27, 0.09, LINE * 0.7, 180, 360)
    cap = polygon(cv, [(0.36, 0.34), (0.64, 0.34), (0.58, 0.27), (0.42, 0.27)])
    glass = cut(box(cv, 0.5, 0.53, 0.13, 0.17, 0.02), box(cv, 0.5, 0.53, 0.085, 0.13, 0.01))
    flame = union(circle(cv, 0.5, 0.58, 0.04),
                  polygon(cv, [(0.5, 0.45), (0.465, 0.58), (0.535, 0.58)]))
    base = box(cv, 0.5, 0.74, 0.16, 0.035, 0.01)
    return union(handle, cap, glass, flame, base)


def draw_gun(cv):
    # A revolver side on, barrel to the right.
    barrel = box(cv, 0.58, 0.39, 0.2, 0.045, 0.01)
    frame = polygon(cv, [(0.28, 0.34), (0.5, 0.34), (0.5, 0.5), (0.36, 0.5)])
    cylinder = box(cv, 0.44, 0.44, 0.08, 0.07, 0.025)
    grip = polygon(cv, [(0.28, 0.44), (0.39, 0.47), (0.34, 0.72), (0.2, 0.7)])
    guard = arc(cv, 0.45, 0.5, 0.07, LINE * 0.6, 0, 180)
    sight = box(cv, 0.76, 0.33, 0.012, 0.025)
    hammer = polygon(cv, [(0.28, 0.34), (0.22, 0.29), (0.26, 0.27), (0.33, 0.34)])
    return union(barrel, frame, cylinder, grip, guard, sight, hammer)


def draw_axe(cv):
    # A felling axe: a long handle leaning right and a broad blade at its head.
    handle = segment(cv, 0.34, 0.82, 0.56, 0.2, LINE * 1.2)
    blade = polygon(cv, [(0.5, 0.26), (0.58, 0.31), (0.7, 0.44), (0.78, 0.3), (0.78, 0.14),
                         (0.68, 0.13), (0.6, 0.2), (0.52, 0.18)])
    return union(handle, blade)


def draw_use(cv):
    # An open hand reaching: palm, four fingers and a thumb.
    palm = box(cv, 0.5, 0.6, 0.14, 0.13, 0.06)
    fingers = union(*(segment(cv, x, 0.55, x, top, 0.065)
                      for x, top in ((0.4, 0.31), (0.47, 0.25), (0.54, 0.26), (0.61, 0.32))))
    thumb = segment(cv, 0.38, 0.62, 0.26, 0.5, 0.07)
    return union(palm, fingers, thumb)


def draw_pause(cv):
    return union(box(cv, 0.41, 0.5, 0.045, 0.17, 0.015), box(cv, 0.59, 0.5, 0.045, 0.17, 0.015))


def draw_bullet(cv):
    # A cartridge standing: its pointed lead and its case, one silhouette with a groove between.
    lead = union(polygon(cv, [(0.38, 0.42), (0.62, 0.42), (0.6, 0.3), (0.5, 0.12), (0.4, 0.3)]),
                 circle(cv, 0.5, 0.3, 0.1))
    case = box(cv, 0.5, 0.65, 0.12, 0.21, 0.015)
    rim = box(cv, 0.5, 0.86, 0.14, 0.03, 0.01)
    groove = box(cv, 0.5, 0.44, 0.2, 0.012)
    return cut(union(lead, case, rim), groove)


def draw_heart(cv):
    lobes = union(circle(cv, 0.38, 0.38, 0.14), circle(cv, 0.62, 0.38, 0.14))
    point = polygon(cv, [(0.25, 0.45), (0.75, 0.45), (0.5, 0.78)])
    return union(lobes, point)


def control(draw, aspect=1.0, backing=0.55):
    """A control: the drawing in white with a dark rim, over a soft dark disc. A control wider
    than it is tall keeps its disc round, in the middle of a wider picture: a picture of the
    button's own shape is drawn whole, where one of another shape would be nine-sliced."""
    cv = Canvas(SIZE)
    radius = np.hypot(cv.x - 0.5, cv.y - 0.5)
    # The disc darkens toward its middle and fades out before the picture's edge.
    disc = np.clip((0.49 - radius) / 0.1, 0.0, 1.0) ** 1.5
    cv.paint(disc, DARK, backing)
    shape = draw(cv)
    cv.paint(coverage(cv, shape - 0.035, soft=2.0), DARK, 0.7)
    cv.paint(coverage(cv, shape), WHITE)
    if aspect == 1.0:
        return cv.rgba
    side = round(SIZE / aspect)
    square = shrink(cv.rgba, side)
    wide = np.zeros((side, SIZE, 4))
    left = (SIZE - side) // 2
    wide[:, left:left + side] = square
    return wide


def shrink(rgba, side):
    """A square picture made smaller by averaging, weighted by alpha so no dark fringe grows."""
    size = rgba.shape[0]
    edges = np.linspace(0, size, side + 1)
    out = np.zeros((side, side, 4))
    weights = np.zeros((side, size))
    for i in range(side):
        lo, hi = edges[i], edges[i + 1]
        for j in range(int(lo), min(int(math.ceil(hi)), size)):
            weights[i, j] = min(hi, j + 1) - max(lo, j)
    weights /= weights.sum(axis=1, keepdims=True)
    premultiplied = rgba.copy()
    premultiplied[..., :3] *= rgba[..., 3:4]
    out = np.einsum("iy,jx,yxc->ijc", weights, weights, premultiplied)
    alpha = out[..., 3:4]
    out[..., :3] /= np.where(alpha > 0, alpha, 1.0)
    return out


def glyph(draw, size, colour=WHITE, rim=0.04):
    """A small HUD picture without a disc: the drawing over a dark rim only."""
    cv = Canvas(size)
    shape = draw(cv)
    cv.paint(coverage(cv, shape - rim, soft=1.5), DARK, 0.75)
    cv.paint(coverage(cv, shape), colour)
    return cv.rgba


def crosshair(cv):
    dot = circle(cv, 0.5, 0.5, 0.06)
    ticks = union(*(segment(cv, 0.5 + dx * 0.2, 0.5 + dy * 0.2, 0.5 + dx * 0.42, 0.5 + dy * 0.42,
                            0.08) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))))
    return union(dot, ticks)


def hit_marker(cv):
    # Four short strokes on the diagonals, out beyond the crosshair's ticks.
    return union(*(segment(cv, 0.5 + dx * 0.2, 0.5 + dy * 0.2, 0.5 + dx * 0.4, 0.5 + dy * 0.4, 0.07)
                   for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1))))


def bar_frame():
    """The health bar's frame, drawn nine-sliced: a light rim round a dark well."""
    cv = Canvas(64, 24)
    outer = box(cv, 32 / 24, 0.5, 31 / 24, 11 / 24, 6 / 24)
    cv.paint(coverage(cv, outer), (0.78, 0.74, 0.66), 0.9)
    cv.paint(coverage(cv, outer + 2.5 / 24), (0.05, 0.03, 0.03), 0.85)
    return cv.rgba


def bar_fill():
    """The health bar's fill: lighter at its top edge, even across so a cut fill looks whole."""
    cv = Canvas(8, 16)
    shade = 1.0 - 0.45 * np.clip((cv.y * 8 - 0.2) / 15.0 * 1.0, 0, 1) ** 0.8
    for c in range(3):
        cv.rgba[..., c] = shade
    cv.rgba[..., 3] = 1.0
    return cv.rgba


CONTROLS = {
    "stick": draw_stick, "stick_knob": draw_knob, "look": draw_look, "fire": draw_fire,
    "reload": draw_reload, "aim": draw_aim, "jump": draw_jump, "run": draw_run,
    "crouch": draw_crouch, "lantern": draw_lantern, "gun": draw_gun, "axe": draw_axe,
    "use": draw_use, "pause": draw_pause,
}

# Width over height of the controls not square: the tutorial's aim button is 140 x 110.
WIDE_CONTROLS = {"aim": 140 / 110}

HUD_PIECES = {
    "icon_crosshair": lambda: glyph(crosshair, 32),
    "icon_hit_marker": lambda: glyph(hit_marker, 48),
    "icon_bullet": lambda: glyph(draw_bullet, 64, colour=(0.95, 0.8, 0.5)),
    "icon_health": lambda: glyph(draw_heart, 64, colour=(0.85, 0.12, 0.1)),
    "hud_bar_frame": bar_frame,
    "hud_bar_fill": bar_fill,
}


def main():
    SPRITES.mkdir(parents=True, exist_ok=True)
    for name, draw in CONTROLS.items():
        write_png(SPRITES / f"icon_{name}.png", control(draw, WIDE_CONTROLS.get(name, 1.0)))
    for name, make in HUD_PIECES.items():
        write_png(SPRITES / f"{name}.png", make())


if __name__ == "__main__":
    main()
