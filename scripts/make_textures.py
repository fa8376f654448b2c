#!/usr/bin/python3
"""Makes the surfaces the world is drawn with: every picture in content/textures/*.png is built
here from noise of our own (lattice noise summed over octaves, cells, streaks and strokes) with
Debian's python3-numpy, nothing is photographed or taken from elsewhere.

Run from the repository root; it rewrites content/textures/*.png byte for byte the same each time
(each texture draws from a generator of its own with a fixed seed). Every texture tiles: its
noise is built on a lattice whose period divides the picture, its cells and strokes wrap round
its edges, so its right edge meets its left and its bottom its top. The pictures are upright as
a wall shows them (the game puts the top row at the top of a wall); NAME_normal.png is the
relief of NAME, its red the slope along the picture's width, its green the slope upward.

They are seen at night, in fog, under a lantern: muted, with their detail in the middle values,
never bright specks that flicker as the player walks. Each colour texture is brought to one
middle brightness (a distant surface of it lights as a grey of 0.5 would), so the pattern and its
tint are the texture's and how dark a surface is stays its material colour's: a scene's colour
over a texture is the colour it had without one, divided by the texture's colour from afar (the
`far` of --check). Each is drawn at the size of ground it covers (`SCALES`, metres across), so a
scene's `tiling` of 1 / SCALE repeats it at its size.

`--check` prints each texture's size, its colour as a distant surface shows it (the average of
its light), and the step across its seams against the steps inside; it fails on a seam that
steps further than the picture does inside.
"""
import struct
import sys
import zlib
from pathlib import Path

import numpy as np

TEXTURES = Path("content/textures")

# The metres of surface each texture covers: the content's `tiling` is one over this.
SCALES = {
    "soil": 2, "grass": 2, "gravel": 2, "asphalt": 6, "road": 6, "stone_blocks": 1.6,
    "stone_rough": 1, "bark": 1, "wood": 1, "metal": 1, "cloth": 0.5, "skin": 0.5,
}


# --- noise -----------------------------------------------------------------------------------

def rng(seed):
    return np.random.default_rng(seed)


def lattice(r, size, period_x, period_y=None):
    """Smooth value noise in 0..1 over a size x size picture, on a lattice of period_x by
    period_y points that wraps round the picture (each period divides the size)."""
    period_y = period_y or period_x
    grid = r.random((period_y, period_x))

    def axis(period):
        t = np.arange(size) * period / size
        i0 = np.floor(t).astype(int)
        f = t - i0
        return i0 % period, (i0 + 1) % period, f * f * f * (f * (f * 6 - 15) + 10)

    x0, x1, fx = axis(period_x)
    y0, y1, fy = axis(period_y)
    top = grid[np.ix_(y0, x0)] * (1 - fx) + grid[np.ix_(y0, x1)] * fx
    bottom = grid[np.ix_(y1, x0)] * (1 - fx) + grid[np.ix_(y1, x1)] * fx
    return top * (1 - fy[:, None]) + bottom * fy[:, None]


def fbm(r, size, period, octaves, gain=0.5, stretch=(1, 1)):
    """Octaves of lattice noise, each twice as fine and `gain` as strong, normalised to 0..1.
    `stretch` makes it streak: the lattice is that many times finer across x or y."""
    total = np.zeros((size, size))
    weight = 1.0
    weights = 0.0
    for octave in range(octaves):
        p = period << octave
        if p * max(stretch) > size:
            break
        total += weight * lattice(r, size, p * stretch[0], p * stretch[1])
        weights += weight
        weight *= gain
    return total / weights


def cells(r, size, count, jitter=0.9):
    """Worley cells, one point per cell of a count x count grid that wraps: for each pixel the
    distance to its nearest point and to the second nearest (in pixels) and the nearest's id."""
    cell = size / count
    points = 0.5 + (r.random((count, count, 2)) - 0.5) * jitter
    ys, xs = np.mgrid[0:size, 0:size] + 0.5
    cx = np.floor(xs / cell).astype(int)
    cy = np.floor(ys / cell).astype(int)
    first = np.full((size, size), np.inf)
    second = np.full((size, size), np.inf)
    nearest = np.zeros((size, size), dtype=int)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            nx, ny = cx + dx, cy + dy
            wx, wy = nx % count, ny % count
            px = (nx + points[wy, wx, 0]) * cell
            py = (ny + points[wy, wx, 1]) * cell
            d = np.hypot(xs - px, ys - py)
            closer = d < first
            second = np.where(closer, first, np.minimum(second, d))
            nearest = np.where(closer, wy * count + wx, nearest)
            first = np.minimum(first, d)
    return first, second, nearest


def strokes(r, size, count, length, width, angle=None, angle_spread=np.pi):
    """Short lines scattered over the picture (blades, scratches, twigs), wrapping round it:
    a coverage in 0..1 and each stroke's shade in 0..1 where it lies (the last one drawn)."""
    cover = np.zeros((size, size))
    shade = np.zeros((size, size))
    x = r.random(count) * size
    y = r.random(count) * size
    base = angle if angle is not None else 0.0
    a = base + (r.random(count) - 0.5) * angle_spread
    lengths = length * (0.5 + r.random(count))
    tones = r.random(count)
    steps = int(np.ceil(length * 1.5))
    for i in range(steps + 1):
        t = i / steps
        px = (x + np.cos(a) * lengths * t).astype(int) % size
        py = (y - np.sin(a) * lengths * t).astype(int) % size
        taper = 1.0 - t * 0.6
        for w in range(width):
            cover[py, (px + w) % size] = np.maximum(cover[py, (px + w) % size], taper)
            shade[py, (px + w) % size] = tones * (0.7 + 0.3 * t)
    return cover, shade


def blur(a, passes=1):
    """A small box blur that wraps, to soften edges without breaking the seams."""
    for _ in range(passes):
        a = (a + np.roll(a, 1, 0) + np.roll(a, -1, 0) + np.roll(a, 1, 1) + np.roll(a, -1, 1)) / 5
    return a


def mix(a, b, t):
    t = np.asarray(t)[..., None] if np.ndim(t) == 2 else t
    return np.asarray(a) * (1 - t) + np.asarray(b) * t


def colour(rgb, shade):
    """A colour (display values 0..1) times a shade per pixel, as an RGB picture."""
    return np.asarray(rgb)[None, None, :] * shade[..., None]


def smoothstep(lo, hi, x):
    t = np.clip((x - lo) / (hi - lo), 0, 1)
    return t * t * (3 - 2 * t)


def normals(height, strength):
    """The relief of a height field (0..1, rows from the top) as a normal map: red the slope
    along x, green the slope up the picture, blue out of it."""
    du = (np.roll(height, -1, 1) - np.roll(height, 1, 1)) * 0.5 * strength
    dv = (np.roll(height, 1, 0) - np.roll(height, -1, 0)) * 0.5 * strength  # up = fewer rows
    n = np.stack([-du, -dv, np.ones_like(height)], axis=-1)
    return n / np.linalg.norm(n, axis=-1, keepdims=True) * 0.5 + 0.5


# --- the textures ----------------------------------------------------------------------------

def soil(size=512):
    r = rng(101)
    base = fbm(r, size, 8, 6, 0.6)
    damp = smoothstep(0.45, 0.7, fbm(r, size, 4, 3))
    grain = lattice(r, size, size // 2)
    shade = 0.62 + 0.4 * (base - 0.5) + 0.12 * (grain - 0.5) - 0.16 * damp
    picture = colour((0.50, 0.38, 0.28), shade)
    # Pebbles and clods, a little greyer than the earth round them, their shadow below them.
    first, _, ids = cells(r, size, 48)
    tone = rng(102).random(48 * 48)[ids]
    pebble = smoothstep(3.5, 2.0, first) * (tone > 0.8)
    picture = mix(picture, colour((0.44, 0.40, 0.36), 0.6 + 0.3 * tone), pebble * 0.7)
    # Dead twigs and roots.
    cover, twig = strokes(r, size, 160, 14, 1)
    return blur(mix(picture, colour((0.30, 0.22, 0.15), 0.7 + 0.3 * twig), cover * 0.6), 1)


def grass(size=512):
    r = rng(201)
    lush = fbm(r, size, 2, 4)
    earth = colour((0.34, 0.27, 0.19), 0.8 + 0.4 * (fbm(r, size, 8, 4) - 0.5))
    picture = earth
    # Three layers of blades, the lower ones darker, each thick where the patch is lush.
    for layer, (count, dark) in enumerate(((26000, 0.55), (22000, 0.75), (14000, 0.95))):
        cover, tone = strokes(r, size, count, 10 + 3 * layer, 1)
        green = mix((0.30, 0.36, 0.20), (0.42, 0.42, 0.27), tone)  # fresh to yellowed
        blade = green * (dark * (0.75 + 0.35 * lush))[..., None]
        picture = mix(picture, blade, cover * (0.35 + 0.65 * lush))
    return blur(picture, 1)


def gravel(size=512):
    """Rounded stones of two sizes on dark grit, each stone a dome of its own grey."""
    r = rng(301)
    grit = lattice(r, size, size // 4)
    height = 0.1 * grit
    picture = colour((0.30, 0.29, 0.28), 0.7 + 0.4 * grit)
    for count, seed in ((28, 302), (52, 303)):
        first, _, ids = cells(r, size, count, jitter=0.8)
        stones = rng(seed).random((3, count * count))
        radius = size / count * (0.38 + 0.2 * stones[0][ids])
        dome = np.sqrt(np.clip(1 - (first / radius) ** 2, 0, 1))
        inside = smoothstep(0.0, 0.25, dome)
        grey = mix((0.50, 0.49, 0.48), (0.56, 0.50, 0.43), stones[1][ids])
        shade = (0.55 + 0.4 * stones[2][ids]) * (0.75 + 0.25 * dome) + 0.08 * (grit - 0.5)
        picture = mix(picture, grey * shade[..., None], inside)
        height = np.maximum(height, dome * (0.6 + 0.4 * stones[2][ids]) * inside)
    return picture, normals(blur(height, 1), 5.0)


def asphalt(size=512, seed=401):
    r = rng(seed)
    stains = fbm(r, size, 3, 4)
    grain = lattice(r, size, size // 2) * 0.6 + lattice(r, size, size // 4) * 0.4
    shade = 0.72 + 0.18 * (stains - 0.5) + 0.22 * (grain - 0.5)
    # Stones of the mix, pressed flat: a few paler, a few darker.
    speck = r.random((size, size))
    shade = shade + 0.10 * (speck > 0.985) - 0.10 * (speck < 0.015)
    # Cracks: thin dark lines along the cells' borders where the surface has worn.
    first, second, _ = cells(r, size, 6)
    crack = smoothstep(1.6, 0.4, second - first) * smoothstep(0.55, 0.7, fbm(r, size, 4, 3))
    shade = shade * (1 - 0.45 * crack)
    return colour((0.44, 0.44, 0.45), blur(shade, 1) * 0.85 + shade * 0.15)


def road(size=512):
    """A road 6 m wide: asphalt with its centre line along the picture's height at its left and
    right edges (a road's middle, where the texture's origin is), dashed: 3 m painted, 3 m
    not."""
    picture = asphalt(size, seed=401)
    r = rng(501)
    x = (np.arange(size) + size // 2) % size - size // 2  # distance from the left edge, wrapped
    half_width = size * 0.12 / SCALES["road"] / 2  # a line 12 cm wide
    across = smoothstep(half_width + 1.5, half_width - 1.5, np.abs(x + 0.5))
    rows = np.arange(size)
    along = smoothstep(0, 3, rows) * smoothstep(size // 2, size // 2 - 3, rows)
    wear = smoothstep(0.25, 0.6, fbm(r, size, 8, 4)) * (0.6 + 0.4 * r.random((size, size)))
    paint = along[:, None] * across[None, :] * (0.35 + 0.65 * wear)
    return mix(picture, (0.80, 0.76, 0.62), paint * 0.85)


def stone_blocks(size=512):
    """Dressed blocks in courses with mortar between, each course's joints where they fall."""
    r = rng(601)
    courses = 4  # 40 cm each
    course = size // courses
    ys, xs = np.mgrid[0:size, 0:size]
    row = ys // course
    block_id = np.zeros((size, size), dtype=int)
    to_joint = np.full((size, size), np.inf)
    for c in range(courses):
        cuts = np.sort(r.choice(size, size=3, replace=False))
        band = row == c
        x = xs[band]
        # The nearest joint round the wrapped course, and which block the pixel is in.
        d = np.abs(x[:, None] - cuts[None, :])
        d = np.minimum(d, size - d)
        to_joint[band] = d.min(axis=1)
        block_id[band] = c * 8 + np.searchsorted(cuts, x) % 3
    to_bed = np.minimum(ys % course, course - 1 - ys % course).astype(float)
    ragged = (fbm(r, size, 16, 3) - 0.5) * 3.0
    gap = np.minimum(to_joint, to_bed) + ragged
    face = smoothstep(1.5, 5.0, gap)
    tone = rng(602).random(courses * 8)[block_id]
    rough = fbm(r, size, 8, 5, 0.6)
    stain = fbm(r, size, 2, 3, stretch=(4, 1))  # damp running down the wall
    shade = (0.62 + 0.22 * (tone - 0.5) + 0.3 * (rough - 0.5)) * (1 - 0.25 * stain)
    mortar = 0.40 + 0.1 * rough
    picture = colour((0.52, 0.50, 0.47), mortar * (1 - face) + shade * face)
    height = face * (0.8 + 0.2 * np.sqrt(smoothstep(1.5, 24.0, gap))) + 0.12 * rough
    return picture, normals(blur(height, 1), 5.0)


def stone_rough(size=256):
    """Weathered granite for gravestones and rough walls: speckled, with lichen and streaks."""
    r = rng(701)
    body = fbm(r, size, 4, 6, 0.6)
    speck = lattice(r, size, size // 2)
    streak = fbm(r, size, 2, 3, stretch=(6, 1))
    shade = 0.64 + 0.35 * (body - 0.5) + 0.18 * (speck - 0.5) - 0.16 * streak
    picture = colour((0.50, 0.50, 0.49), shade)
    lichen = smoothstep(0.62, 0.78, fbm(r, size, 4, 4)) * smoothstep(0.4, 0.7, speck)
    return mix(picture, (0.40, 0.42, 0.30), lichen * 0.6)


def bark(size=256):
    """Deep vertical ridges with cracks between them, as an old tree's trunk."""
    r = rng(801)
    ridges = fbm(r, size, 2, 5, 0.55, stretch=(8, 1))
    warp = fbm(r, size, 4, 3)
    ridged = 1 - np.abs(np.sin((ridges * 3 + warp * 0.5) * np.pi))
    height = smoothstep(0.05, 0.7, ridged) * (0.8 + 0.2 * lattice(r, size, 32))
    moss = smoothstep(0.65, 0.85, fbm(r, size, 2, 3)) * (1 - height)
    shade = 0.42 + 0.4 * height + 0.1 * (warp - 0.5)
    picture = colour((0.42, 0.36, 0.30), shade)
    picture = mix(picture, (0.24, 0.27, 0.19), moss * 0.4)
    return picture, normals(blur(height, 1), 8.0)


def wood(size=256):
    """Weathered boards laid along the picture's width, four to a repeat, with their grain,
    knots, ends and the gaps between them."""
    r = rng(901)
    boards = 4
    board = size // boards
    ys, xs = np.mgrid[0:size, 0:size]
    row = ys // board
    ends = r.integers(0, size, boards)
    across = np.minimum(ys % board, board - 1 - ys % board).astype(float)
    to_end = np.abs((xs - ends[row] + size // 2) % size - size // 2).astype(float)
    to_end[~(rng(904).random(boards) < 0.5)[row]] = np.inf  # half the boards run on
    gap = np.minimum(across, to_end)
    face = smoothstep(0.5, 2.5, gap)
    warp = fbm(r, size, 2, 4, stretch=(1, 4))
    grain = 0.5 + 0.5 * np.sin((ys * 0.9 + warp * 40 + row * 13) * 0.55)
    fine = lattice(r, size, 8, size // 2)
    tone = rng(902).random(boards)[row]
    first, _, ids = cells(r, size, 6)
    knot = smoothstep(6.0, 1.0, first) * (rng(903).random(36)[ids] > 0.6)
    shade = (0.58 + 0.18 * (tone - 0.5) + 0.14 * (grain - 0.5) + 0.1 * (fine - 0.5)) * (1 - 0.5 * knot)
    weathered = mix((0.50, 0.40, 0.30), (0.46, 0.44, 0.40), tone)  # brown to silver-grey
    picture = weathered * (shade * (0.3 + 0.7 * face))[..., None]
    height = face * (0.85 + 0.1 * grain) - 0.2 * knot
    return picture, normals(blur(height, 1), 4.0)


def metal(size=256):
    """Dark wrought iron, brushed along its width, rusting in patches."""
    r = rng(1001)
    brushed = fbm(r, size, 2, 5, stretch=(1, 16))
    rust = smoothstep(0.58, 0.78, fbm(r, size, 4, 5, 0.6))
    pits = smoothstep(0.9, 1.0, lattice(r, size, size // 2))
    shade = 0.62 + 0.2 * (brushed - 0.5) - 0.15 * pits
    iron = colour((0.42, 0.43, 0.45), shade)
    rusty = colour((0.44, 0.30, 0.21), 0.75 + 0.4 * (fbm(r, size, 16, 3) - 0.5))
    return mix(iron, rusty, rust * 0.7)


def cloth(size=256):
    """A coarse weave, its threads crossing over and under, with wear and stains."""
    r = rng(1101)
    threads = 64
    ys, xs = np.mgrid[0:size, 0:size]
    phase = 2 * np.pi * threads / size
    warp = 0.5 + 0.5 * np.cos(xs * phase)
    weft = 0.5 + 0.5 * np.cos(ys * phase)
    over = ((xs * threads // size + ys * threads // size) % 2).astype(float)
    weave = warp * over + weft * (1 - over)
    stain = fbm(r, size, 2, 4)
    shade = (0.55 + 0.25 * weave + 0.08 * (lattice(r, size, 64) - 0.5)) * (1 - 0.3 * stain)
    return colour((0.62, 0.60, 0.56), shade)


def skin(size=256):
    """Pale mottled skin with faint veins, tinted by the figure's colour."""
    r = rng(1201)
    mottle = fbm(r, size, 4, 5, 0.55)
    pores = lattice(r, size, size // 2)
    first, second, _ = cells(r, size, 5)
    vein = smoothstep(1.5, 0.3, second - first) * 0.5
    shade = 0.78 + 0.14 * (mottle - 0.5) + 0.05 * (pores - 0.5)
    picture = colour((0.72, 0.62, 0.56), shade)
    return mix(picture, (0.45, 0.42, 0.50), vein * 0.5)


# --- writing ---------------------------------------------------------------------------------

def srgb_to_light(picture):
    return np.where(picture <= 0.04045, picture / 12.92, ((picture + 0.055) / 1.055) ** 2.4)


def light_of(picture):
    """What the game shows of the picture from afar, as a colour of the scene: the average of
    its light (the mipmaps' last level, decoded from sRGB), shown as the game shows a texture's
    light (its square root), per channel."""
    return np.sqrt(srgb_to_light(picture.reshape(-1, 3)).mean(axis=0))


def at_middle(picture):
    """The picture scaled so that from afar it shows as a grey of 0.5 does."""
    luminance = light_of(picture) ** 2 @ np.array([0.2126, 0.7152, 0.0722])
    return np.clip(picture * (0.25 / luminance) ** (1 / 2.2), 0, 1)


def to_bytes(picture):
    return np.clip(np.round(picture * 255), 0, 255).astype(np.uint8)


def paeth(a, b, c):
    p = a.astype(int) + b - c
    pa, pb, pc = np.abs(p - a), np.abs(p - b), np.abs(p - c)
    return np.where((pa <= pb) & (pa <= pc), a, np.where(pb <= pc, b, c))


def filtered(pixels):
    """The rows as PNG stores them, each with the filter that leaves it smallest."""
    height, width, channels = pixels.shape
    rows = pixels.reshape(height, width * channels).astype(int)
    above = np.vstack([np.zeros((1, rows.shape[1]), int), rows[:-1]])
    left = np.hstack([np.zeros((height, channels), int), rows[:, :-channels]])
    corner = np.hstack([np.zeros((height, channels), int), above[:, :-channels]])
    candidates = [rows, rows - left, rows - above, rows - (left + above) // 2,
                  rows - paeth(left, above, corner)]
    candidates = [c % 256 for c in candidates]
    cost = np.stack([np.abs(((c + 128) % 256) - 128).sum(axis=1) for c in candidates])
    best = cost.argmin(axis=0)
    out = bytearray()
    for y in range(height):
        out.append(int(best[y]))
        out += candidates[best[y]][y].astype(np.uint8).tobytes()
    return bytes(out)


def png_bytes(picture):
    pixels = to_bytes(picture)
    height, width, _ = pixels.shape

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(filtered(pixels), 9)) + chunk(b"IEND", b""))


def textures():
    """Every texture by its file's name, as pictures of display values 0..1."""
    plain = {"soil": soil, "grass": grass, "asphalt": asphalt, "road": road,
             "stone_rough": stone_rough, "metal": metal, "cloth": cloth, "skin": skin}
    relief = {"gravel": gravel, "stone_blocks": stone_blocks, "bark": bark, "wood": wood}
    made = {name: at_middle(make()) for name, make in plain.items()}
    for name, make in relief.items():
        picture, made[f"{name}_normal"] = make()
        made[name] = at_middle(picture)
    return made


def make_textures():
    TEXTURES.mkdir(parents=True, exist_ok=True)
    for name, picture in textures().items():
        (TEXTURES / f"{name}.png").write_bytes(png_bytes(picture))


# --- checking --------------------------------------------------------------------------------

def check():
    """The textures made again: each file must hold what this script makes now, and every
    picture must tile."""
    ok = True
    total = 0
    for name, picture in sorted(textures().items()):
        path = TEXTURES / f"{name}.png"
        made = png_bytes(picture)
        current = path.exists() and path.read_bytes() == made
        pixels = to_bytes(picture).astype(float)
        total += len(made)
        far = light_of(pixels / 255)
        # The step from each row to the next (and column), on average along it: across the
        # seam, and the largest inside (a joint between boards steps as far as a seam on one).
        rows = np.abs(np.diff(pixels, axis=0)).mean(axis=(1, 2))
        columns = np.abs(np.diff(pixels, axis=1)).mean(axis=(0, 2))
        inside = max(rows.max(), columns.max())
        seam = max(np.abs(pixels[0] - pixels[-1]).mean(), np.abs(pixels[:, 0] - pixels[:, -1]).mean())
        tiles = seam <= inside
        ok &= tiles and current
        print(f"{name:20} {pixels.shape[1]}x{pixels.shape[0]} {len(made) / 1024:6.0f} KB"
              f"  far ({far[0]:.3f}, {far[1]:.3f}, {far[2]:.3f})  seam {seam:5.2f} inside"
              f" {inside:5.2f}{'' if tiles else '  SEAM'}{'' if current else '  FILE DIFFERS'}")
    print(f"all: {total / 1048576:.2f} MB")
    return ok


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        sys.exit(0 if check() else 1)
    make_textures()
