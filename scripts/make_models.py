#!/usr/bin/python3
"""Builds the game's models into content/models/NAME.glb: the figures' parts, the player's hands
and held items, and the props of the chapters.

Every model is made here from boxes, bevelled boxes, cylinders, cones, spheres, lathes and
extrusions, coloured per vertex, and written as a glTF 2.0 binary file of one mesh and one node by
the small writer below. The same run writes the same bytes, so a model is remade by running

    scripts/make_models.py            # every model
    scripts/make_models.py --check    # each model's triangles and bounds, nothing written

Units are metres, +y is up and a model faces +z. A prop's origin is the centre of the ground it
stands on. A figure is built of parts, each its own model with its origin at its joint; the
figures' prefabs place the parts by the table below.
"""

import argparse
import json
import math
import os
import struct
import sys

import numpy as np

# The figures' joints, which their prefabs place the parts at. For each body, in metres, in the
# figure's own frame (origin on the ground between the feet, +z forward, +x the figure's right):
#   hip_height   the centre of the hips above the ground: where `B_torso`'s origin stands
#   neck         the base of the neck from the centre of the hips: where `B_head`'s origin is
#                (its y is the torso's length to the neck; a hunched body's neck is forward)
#   shoulder     the right shoulder joint from the centre of the hips: `B_arm`'s origin; the left
#                one is the same with x negated, and its arm the same model scaled x -1
#   hip          the right hip joint from the centre of the hips: `B_leg`'s origin (the left
#                one mirrored the same way); a leg reaches the ground from here
#   arm_length   from the shoulder to the fingertips, hanging along -y
#   height       feet to crown as the parts stand at these joints
#   eyes         the right eye's centre from the base of the neck (`B_head`'s origin): a
#                zombie's dark socket, where its prefab puts a glowing eye; the left mirrored
JOINTS = {
    "zombie_lean": {
        "hip_height": 0.92, "neck": (0.0, 0.50, 0.24), "shoulder": (0.19, 0.44, 0.16),
        "hip": (0.09, 0.0, 0.0), "arm_length": 0.78, "height": 1.80,
        "eyes": (0.058, 0.242, 0.125),
    },
    "zombie_heavy": {
        "hip_height": 0.90, "neck": (0.0, 0.58, 0.18), "shoulder": (0.27, 0.50, 0.12),
        "hip": (0.13, 0.0, 0.0), "arm_length": 0.80, "height": 1.85,
        "eyes": (0.056, 0.237, 0.121),
    },
    "old_man": {
        "hip_height": 0.86, "neck": (0.0, 0.53, 0.17), "shoulder": (0.19, 0.46, 0.11),
        "hip": (0.09, 0.0, 0.0), "arm_length": 0.64, "height": 1.70,
        "eyes": (0.029, 0.155, 0.069),
    },
    "mother": {
        "hip_height": 0.85, "neck": (0.0, 0.55, 0.0), "shoulder": (0.17, 0.50, 0.0),
        "hip": (0.08, 0.0, 0.0), "arm_length": 0.62, "height": 1.65,
        "eyes": (0.032, 0.166, 0.078),
    },
    "child": {
        "hip_height": 0.58, "neck": (0.0, 0.38, 0.0), "shoulder": (0.13, 0.34, 0.0),
        "hip": (0.06, 0.0, 0.0), "arm_length": 0.44, "height": 1.20,
        "eyes": (0.034, 0.152, 0.082),
    },
}

# The height of each body's head from the base of the neck to the crown (its hat included).
HEAD_HEIGHTS = {"zombie_lean": 0.38, "zombie_heavy": 0.37, "old_man": 0.31,
                "mother": 0.25, "child": 0.24}

# --------------------------------------------------------------------------------------------
# Meshes: arrays of positions, normals, texture coordinates, colours and triangles.


class Mesh:
    """Triangles with per-vertex position, normal, uv and colour (RGBA, 0..1)."""

    def __init__(self, positions=None, normals=None, uvs=None, colours=None, triangles=None):
        self.p = np.zeros((0, 3)) if positions is None else np.asarray(positions, float)
        self.n = np.zeros((0, 3)) if normals is None else np.asarray(normals, float)
        count = len(self.p)
        self.uv = np.zeros((count, 2)) if uvs is None else np.asarray(uvs, float)
        self.c = np.ones((count, 4)) if colours is None else np.asarray(colours, float)
        self.t = np.zeros((0, 3), np.int64) if triangles is None else np.asarray(triangles,
                                                                                 np.int64)

    def __add__(self, other):
        return Mesh(np.vstack([self.p, other.p]), np.vstack([self.n, other.n]),
                    np.vstack([self.uv, other.uv]), np.vstack([self.c, other.c]),
                    np.vstack([self.t, other.t + len(self.p)]))

    def colour(self, rgb, alpha=1.0):
        self.c = np.tile(np.array([*rgb, alpha], float), (len(self.p), 1))
        return self

    def transformed(self, matrix):
        """The mesh moved by a 4x4 matrix; normals by its inverse transpose, and the winding
        turned where the matrix mirrors, so the outside stays counter-clockwise."""
        m = np.asarray(matrix, float)
        p = self.p @ m[:3, :3].T + m[:3, 3]
        normal_matrix = np.linalg.inv(m[:3, :3]).T
        n = self.n @ normal_matrix.T
        n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-12)
        t = self.t if np.linalg.det(m[:3, :3]) > 0 else self.t[:, ::-1]
        return Mesh(p, n, self.uv.copy(), self.c.copy(), t.copy())

    def at(self, x=0.0, y=0.0, z=0.0, rx=0.0, ry=0.0, rz=0.0, s=(1.0, 1.0, 1.0)):
        """Scaled, then turned about x, y and z (degrees, in that order), then moved."""
        return self.transformed(trs((x, y, z), (rx, ry, rz), s))

    def triangle_count(self):
        return len(self.t)


def join(*meshes):
    total = Mesh()
    for mesh in meshes:
        total = total + mesh
    return total


def rotation(rx, ry, rz):
    ax, ay, az = (math.radians(a) for a in (rx, ry, rz))
    x = np.array([[1, 0, 0], [0, math.cos(ax), -math.sin(ax)], [0, math.sin(ax), math.cos(ax)]])
    y = np.array([[math.cos(ay), 0, math.sin(ay)], [0, 1, 0], [-math.sin(ay), 0, math.cos(ay)]])
    z = np.array([[math.cos(az), -math.sin(az), 0], [math.sin(az), math.cos(az), 0], [0, 0, 1]])
    return z @ y @ x


def trs(translation, angles, scale):
    m = np.eye(4)
    m[:3, :3] = rotation(*angles) @ np.diag(np.broadcast_to(np.asarray(scale, float), 3))
    m[:3, 3] = translation
    return m


def flat(polygons, colour=(1, 1, 1)):
    """Faces of their own vertices, each a convex polygon (counter-clockwise from outside), with
    its face normal: the faceted look of a low-poly model."""
    positions, normals, uvs, triangles = [], [], [], []
    for polygon in polygons:
        polygon = np.asarray(polygon, float)
        distinct = [p for k, p in enumerate(polygon)
                    if np.linalg.norm(p - polygon[k - 1]) > 1e-9]  # a corner met twice: once
        if len(distinct) < 3:
            continue
        polygon = np.asarray(distinct)
        normal = np.zeros(3)
        for i in range(len(polygon)):  # Newell's normal: sound for any planar polygon
            a, b = polygon[i], polygon[(i + 1) % len(polygon)]
            normal += np.cross(a, b)
        length = np.linalg.norm(normal)
        if length < 1e-12:
            continue
        normal /= length
        u_axis = polygon[1] - polygon[0]
        u_axis /= max(np.linalg.norm(u_axis), 1e-12)
        v_axis = np.cross(normal, u_axis)
        first = len(positions)
        for point in polygon:
            positions.append(point)
            normals.append(normal)
            uvs.append((point @ u_axis, point @ v_axis))
        for i in range(1, len(polygon) - 1):
            triangles.append((first, first + i, first + i + 1))
    return Mesh(positions, normals, uvs, None, triangles).colour(colour)


def box(size, centre=(0, 0, 0), colour=(1, 1, 1), taper=(1.0, 1.0)):
    """A box of `size` about `centre`; `taper` scales its top face in x and z (a wedge, a
    tapering slab)."""
    sx, sy, sz = (s / 2 for s in size)
    tx, tz = taper
    bottom = [(-sx, -sy, -sz), (sx, -sy, -sz), (sx, -sy, sz), (-sx, -sy, sz)]
    top = [(-sx * tx, sy, -sz * tz), (sx * tx, sy, -sz * tz), (sx * tx, sy, sz * tz),
           (-sx * tx, sy, sz * tz)]
    b, t = np.array(bottom), np.array(top)
    faces = [b[::-1], t, [b[0], b[1], t[1], t[0]][::-1], [b[1], b[2], t[2], t[1]][::-1],
             [b[2], b[3], t[3], t[2]][::-1], [b[3], b[0], t[0], t[3]][::-1]]
    return flat(faces, colour).at(*centre)


def bevel_box(size, bevel, centre=(0, 0, 0), colour=(1, 1, 1)):
    """A box whose four edges along z are cut at 45 degrees by `bevel`: a stone's or a
    plank's softened edges."""
    sx, sy, sz = (s / 2 for s in size)
    b = min(bevel, sx * 0.9, sy * 0.9)
    outline = [(-sx + b, -sy), (sx - b, -sy), (sx, -sy + b), (sx, sy - b), (sx - b, sy),
               (-sx + b, sy), (-sx, sy - b), (-sx, -sy + b)]
    return extrude(outline, 2 * sz, colour).at(*centre)


def ring_points(radius, segments, y=0.0, phase=0.0):
    angles = phase + np.arange(segments) * 2 * math.pi / segments
    return np.stack([radius * np.cos(angles), np.full(segments, y), radius * np.sin(angles)], 1)


def lathe(profile, segments, colour=(1, 1, 1), smooth=True, caps=True, phase=0.0):
    """The profile [(radius, y), ...] from bottom to top, turned about y. Smooth sides shade
    round; a radius of 0 closes the end to a point. With `caps` a flat bottom and top close
    ends of non-zero radius."""
    profile = [(float(r), float(y)) for r, y in profile]
    angles = phase + np.arange(segments + 1) * 2 * math.pi / segments
    positions, normals, uvs, triangles = [], [], [], []
    for k in range(len(profile) - 1):
        (r0, y0), (r1, y1) = profile[k], profile[k + 1]
        slope = np.array([y1 - y0, -(r1 - r0)])  # outward normal of the side in (r, y)
        slope /= max(np.linalg.norm(slope), 1e-12)
        if not smooth:
            quads = []
            for s in range(segments):
                a0, a1 = angles[s], angles[s + 1]
                p00 = (r0 * math.cos(a0), y0, r0 * math.sin(a0))
                p01 = (r0 * math.cos(a1), y0, r0 * math.sin(a1))
                p10 = (r1 * math.cos(a0), y1, r1 * math.sin(a0))
                p11 = (r1 * math.cos(a1), y1, r1 * math.sin(a1))
                quads.append([p00, p10, p11, p01])
            side = flat([q for q in quads if _area(q) > 1e-12], colour)
            positions.extend(side.p), normals.extend(side.n), uvs.extend(side.uv)
            triangles.extend(side.t + len(positions) - len(side.p))
            continue
        first = len(positions)
        for s, angle in enumerate(angles):
            c, sn = math.cos(angle), math.sin(angle)
            for r, y in ((r0, y0), (r1, y1)):
                positions.append((r * c, y, r * sn))
                normals.append((slope[0] * c, slope[1], slope[0] * sn))
                uvs.append((s / segments, y))
        for s in range(segments):
            a = first + 2 * s
            if r1 > 1e-9:  # a band closing to a point has one triangle a segment
                triangles.append((a, a + 1, a + 3))
            if r0 > 1e-9:
                triangles.append((a, a + 3, a + 2))
    mesh = Mesh(positions, normals, uvs, None, triangles).colour(colour)
    if caps:
        (rb, yb), (rt, yt) = profile[0], profile[-1]
        ends = []
        if rb > 1e-9:
            ends.append(ring_points(rb, segments, yb, phase)[::-1])
        if rt > 1e-9:
            ends.append(ring_points(rt, segments, yt, phase))
        if ends:
            mesh = mesh + flat(ends, colour)
    return mesh


def _area(points):
    points = np.asarray(points, float)
    total = np.zeros(3)
    for i in range(len(points)):
        total += np.cross(points[i], points[(i + 1) % len(points)])
    return np.linalg.norm(total) / 2


def cylinder(radius, height, segments=8, colour=(1, 1, 1), top_radius=None, y=0.0,
             smooth=True):
    """Standing on y, `height` tall; `top_radius` makes a frustum, 0 a cone."""
    top = radius if top_radius is None else top_radius
    return lathe([(radius, y), (top, y + height)], segments, colour, smooth)


def cone(radius, height, segments=8, colour=(1, 1, 1), y=0.0):
    return cylinder(radius, height, segments, colour, 0.0, y, smooth=False)


def sphere(radius, segments=8, rings=5, colour=(1, 1, 1), smooth=True):
    profile = [(radius * math.sin(math.pi * k / rings), -radius * math.cos(math.pi * k / rings))
               for k in range(rings + 1)]
    return lathe(profile, segments, colour, smooth, caps=False)


def limb(length, r_top, r_bottom, segments=6, colour=(1, 1, 1)):
    """A limb hanging from its joint along -y."""
    return cylinder(r_bottom, length, segments, colour, r_top, y=-length)


def between(mesh_along_y, start, end):
    """A mesh built along +y from 0 to 1 stretched and turned to run from `start` to `end`."""
    start, end = np.asarray(start, float), np.asarray(end, float)
    direction = end - start
    length = np.linalg.norm(direction)
    d = direction / length
    up = np.array([0.0, 1.0, 0.0])
    axis = np.cross(up, d)
    sine, cosine = np.linalg.norm(axis), float(up @ d)
    m = np.eye(4)
    if sine < 1e-9:
        r = np.eye(3) if cosine > 0 else np.diag([1.0, -1.0, -1.0])
    else:
        k = axis / sine
        kx = np.array([[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]])
        r = np.eye(3) + sine * kx + (1 - cosine) * kx @ kx
    m[:3, :3] = r @ np.diag([1.0, length, 1.0])
    m[:3, 3] = start
    return mesh_along_y.transformed(m)


def rod(start, end, radius, segments=6, colour=(1, 1, 1), end_radius=None):
    """A tapering round bar from `start` to `end`: a branch, a pole, an arm of a wheel."""
    r1 = radius if end_radius is None else end_radius
    return between(cylinder(radius, 1.0, segments, colour, r1), start, end)


def beam(start, end, width, height, colour=(1, 1, 1)):
    """A square timber from `start` to `end`."""
    return between(box((width, 1.0, height), (0, 0.5, 0), colour), start, end)


def triangulate(outline):
    """Ear clipping of a simple polygon (counter-clockwise), as index triples."""
    points = [np.asarray(p, float) for p in outline]
    order = list(range(len(points)))
    triangles = []

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    guard = 0
    while len(order) > 3 and guard < 10000:
        guard += 1
        for k in range(len(order)):
            i, j, l = order[k - 1], order[k], order[(k + 1) % len(order)]
            a, b, c = points[i], points[j], points[l]
            if cross(a, b, c) <= 1e-12:
                continue
            inside = False
            for m in order:
                if m in (i, j, l):
                    continue
                p = points[m]
                if cross(a, b, p) >= 0 and cross(b, c, p) >= 0 and cross(c, a, p) >= 0:
                    inside = True
                    break
            if not inside:
                triangles.append((i, j, l))
                del order[k]
                break
        else:
            break
    if len(order) == 3:
        triangles.append(tuple(order))
    return triangles


def extrude(outline, depth, colour=(1, 1, 1)):
    """The outline [(x, y), ...] (counter-clockwise, seen from +z) as a slab `depth` thick about
    z = 0, its sides faceted."""
    outline = [(float(x), float(y)) for x, y in outline]
    if _signed_area(outline) < 0:
        outline = outline[::-1]
    h = depth / 2
    count = len(outline)
    caps_positions, caps_normals, caps_uvs, caps_triangles = [], [], [], []
    for z, normal, flip in ((h, (0, 0, 1), False), (-h, (0, 0, -1), True)):
        first = len(caps_positions)
        for x, y in outline:
            caps_positions.append((x, y, z))
            caps_normals.append(normal)
            caps_uvs.append((x, y))
        for a, b, c in triangulate(outline):
            caps_triangles.append((first + a, first + c, first + b) if flip else
                                  (first + a, first + b, first + c))
    caps = Mesh(caps_positions, caps_normals, caps_uvs, None, caps_triangles)
    sides = []
    for k in range(count):
        (x0, y0), (x1, y1) = outline[k], outline[(k + 1) % count]
        sides.append([(x0, y0, -h), (x1, y1, -h), (x1, y1, h), (x0, y0, h)])
    return (caps + flat(sides)).colour(colour)


def _signed_area(outline):
    pairs = zip(outline, outline[1:] + outline[:1])
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in pairs) / 2


def arc(cx, cy, radius, start, end, steps):
    """Points along a circle's arc, degrees from +x, counter-clockwise."""
    return [(cx + radius * math.cos(math.radians(start + (end - start) * k / steps)),
             cy + radius * math.sin(math.radians(start + (end - start) * k / steps)))
            for k in range(steps + 1)]


def noise(seed):
    """The same pseudo-random number in -1..1 for the same seed, on every machine."""
    value = (seed * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF
    value ^= value >> 15
    value = (value * 0x2C1B3C6D) & 0xFFFFFFFF
    value ^= value >> 12
    return (value & 0xFFFF) / 32767.5 - 1.0


def ragged_skirt(top_radius, bottom_radius, top_y, bottom_y, segments, colour, seed,
                 tatter=0.08, depth_scale=1.0):
    """A hanging cloth ring whose hem is torn to uneven lengths: a ragged shirt's or coat's
    tail. `depth_scale` flattens it front to back."""
    positions, normals, uvs, triangles = [], [], [], []
    for s in range(segments):
        a0 = 2 * math.pi * s / segments
        a1 = 2 * math.pi * (s + 1) / segments
        hem = bottom_y - tatter * (0.5 + 0.5 * noise(seed + s))
        quad = [(top_radius * math.cos(a0), top_y, top_radius * math.sin(a0)),
                (top_radius * math.cos(a1), top_y, top_radius * math.sin(a1)),
                (bottom_radius * math.cos(a1), hem, bottom_radius * math.sin(a1)),
                (bottom_radius * math.cos(a0), hem + tatter * 0.5 * noise(seed + 7 * s),
                 bottom_radius * math.sin(a0))]
        positions.append(quad)
    mesh = flat([q[::-1] for q in positions], colour)
    return mesh.at(s=(1.0, 1.0, depth_scale))


# --------------------------------------------------------------------------------------------
# The writer: one mesh, one node, one scene.

FLOAT, UNSIGNED_SHORT, UNSIGNED_INT = 5126, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


# The models with surfaces seen from behind: the figures' open hems and sleeves, the player's
# forearms cut by the view's near side (a figure's parts turn every way), the well's and the
# bucket's inner walls. Their
# glTF material is double-sided; every other model is closed and drawn from outside only.
DOUBLE_SIDED_PARTS = ("_torso", "_head", "_arm", "_leg")
DOUBLE_SIDED = {"hands", "gun_hand", "lantern_hand", "axe_hand", "well", "bucket"}


def double_sided(name):
    return name in DOUBLE_SIDED or name.endswith(DOUBLE_SIDED_PARTS)


def glb_bytes(name, mesh):
    positions = mesh.p.astype("<f4")
    normals = mesh.n.astype("<f4")
    uvs = mesh.uv.astype("<f4")
    colours = np.clip(mesh.c, 0, 1).astype("<f4")
    wide = len(positions) > 65535
    indices = mesh.t.reshape(-1).astype("<u4" if wide else "<u2")
    chunks = [positions.tobytes(), normals.tobytes(), uvs.tobytes(), colours.tobytes(),
              indices.tobytes()]
    views, offset = [], 0
    binary = b""
    for k, chunk in enumerate(chunks):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(chunk),
                      "target": ELEMENT_ARRAY_BUFFER if k == 4 else ARRAY_BUFFER})
        padded = chunk + b"\0" * (-len(chunk) % 4)
        binary += padded
        offset += len(padded)
    count = len(positions)
    accessors = [
        {"bufferView": 0, "componentType": FLOAT, "count": count, "type": "VEC3",
         "min": [round(float(v), 6) for v in positions.min(0)],
         "max": [round(float(v), 6) for v in positions.max(0)]},
        {"bufferView": 1, "componentType": FLOAT, "count": count, "type": "VEC3"},
        {"bufferView": 2, "componentType": FLOAT, "count": count, "type": "VEC2"},
        {"bufferView": 3, "componentType": FLOAT, "count": count, "type": "VEC4"},
        {"bufferView": 4, "componentType": UNSIGNED_INT if wide else UNSIGNED_SHORT,
         "count": int(indices.size), "type": "SCALAR"},
    ]
    primitive = {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "COLOR_0": 3},
                 "indices": 4, "mode": 4}
    materials = {}
    if double_sided(name):
        primitive["material"] = 0
        materials = {"materials": [{"name": name, "doubleSided": True}]}
    document = {
        **materials,
        "asset": {"version": "2.0", "generator": "gravelight scripts/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": name}],
        "meshes": [{"name": name, "primitives": [primitive]}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = json.dumps(document, separators=(",", ":"), sort_keys=True).encode()
    text += b" " * (-len(text) % 4)
    total = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A)
            + text + struct.pack("<II", len(binary), 0x004E4942) + binary)


# --------------------------------------------------------------------------------------------
# Colours: mid values, so a lantern's warm light shows them and the fog's dark does not swallow
# them whole.

SKIN_DEAD = (0.50, 0.55, 0.44)
SKIN_DEAD_DARK = (0.40, 0.42, 0.34)
SKIN = (0.80, 0.62, 0.50)
SKIN_OLD = (0.72, 0.58, 0.50)
SOCKET = (0.04, 0.03, 0.03)
MOUTH = (0.16, 0.05, 0.05)
HAIR_DARK = (0.16, 0.11, 0.08)
HAIR_GREY = (0.62, 0.62, 0.60)
RAG_BROWN = (0.36, 0.30, 0.24)
RAG_BLUE = (0.26, 0.30, 0.36)
RAG_GREY = (0.38, 0.37, 0.34)
TROUSERS = (0.22, 0.21, 0.22)
COAT = (0.30, 0.24, 0.18)
HAT = (0.14, 0.12, 0.11)
BOOT = (0.12, 0.10, 0.09)
DRESS = (0.46, 0.20, 0.22)
CARDIGAN = (0.34, 0.38, 0.46)
CHILD_TOP = (0.30, 0.42, 0.56)
CHILD_SHORTS = (0.30, 0.26, 0.22)
STONE = (0.55, 0.55, 0.56)
STONE_DARK = (0.40, 0.40, 0.42)
MOSS = (0.30, 0.36, 0.26)
WOOD = (0.45, 0.32, 0.20)
WOOD_DARK = (0.30, 0.21, 0.14)
WOOD_GREY = (0.44, 0.40, 0.35)
IRON = (0.20, 0.20, 0.22)
BARK = (0.28, 0.22, 0.17)
LEAVES = (0.18, 0.27, 0.16)
GLASS = (0.96, 0.94, 0.88)
WAX = (0.92, 0.89, 0.80)
FLAME = (1.0, 0.92, 0.60)
ROOF = (0.30, 0.20, 0.18)
PAINT_RED = (0.45, 0.12, 0.10)
CHROME = (0.62, 0.62, 0.64)
WINDOW_DARK = (0.08, 0.09, 0.11)
WINDOW_WARM = (0.95, 0.78, 0.45)
METAL = (0.30, 0.30, 0.33)

# --------------------------------------------------------------------------------------------
# The figures' parts.

# Each body's build: widths and depths in metres, its colours and its clothes.
BODIES = {
    "zombie_lean": {"hips": 0.26, "chest": 0.34, "depth": 0.18, "skin": SKIN_DEAD,
                    "shirt": RAG_BROWN, "trousers": TROUSERS, "feet": BOOT, "kind": "zombie",
                    "arm": 0.052, "leg": 0.065, "seed": 11},
    "zombie_heavy": {"hips": 0.38, "chest": 0.50, "depth": 0.30, "skin": SKIN_DEAD_DARK,
                     "shirt": RAG_BLUE, "trousers": (0.26, 0.23, 0.20), "feet": BOOT,
                     "kind": "zombie", "arm": 0.078, "leg": 0.085, "seed": 29},
    "old_man": {"hips": 0.28, "chest": 0.36, "depth": 0.20, "skin": SKIN_OLD, "shirt": COAT,
                "trousers": (0.24, 0.22, 0.20), "feet": BOOT, "kind": "coat", "arm": 0.05,
                "leg": 0.065, "seed": 41},
    "mother": {"hips": 0.30, "chest": 0.30, "depth": 0.18, "skin": SKIN, "shirt": CARDIGAN,
               "skirt": DRESS, "trousers": SKIN, "feet": (0.20, 0.12, 0.10), "kind": "dress",
               "arm": 0.040, "leg": 0.055, "seed": 53},
    "child": {"hips": 0.20, "chest": 0.22, "depth": 0.13, "skin": SKIN, "shirt": CHILD_TOP,
              "trousers": CHILD_SHORTS, "feet": (0.25, 0.16, 0.12), "kind": "child",
              "arm": 0.032, "leg": 0.045, "seed": 67},
}


def torso(body):
    joints, build = JOINTS[body], BODIES[body]
    neck = np.array(joints["neck"], float)
    shoulder_y = joints["shoulder"][1]
    width_hips, width_chest, depth = build["hips"], build["chest"], build["depth"]
    shirt, kind = build["shirt"], build["kind"]
    lean = neck[2] / neck[1]  # forward per metre up: the hunch

    def along(y):  # the spine, bending forward more the higher it rises
        return np.array([0.0, y, lean * y * y / neck[1]])

    # Hips and belly in the trousers' colour (the coat and dress cover them), the chest in the
    # shirt's; each piece a tapering box up the bending spine.
    lower = build["trousers"] if kind in ("zombie", "child") else shirt
    if kind == "dress":
        lower = build["skirt"]
    pieces = [
        between(box((width_hips, 1.0, depth), (0, 0.5, 0), lower, taper=(0.95, 0.95)),
                    along(-0.06), along(0.14)),
        between(box((width_hips * 0.95, 1.0, depth * 0.95), (0, 0.5, 0), shirt,
                        taper=(width_chest / width_hips, 1.1)), along(0.12), along(0.36)),
        between(box((width_chest, 1.0, depth * 1.05), (0, 0.5, 0), shirt,
                        taper=(0.8, 0.85)), along(0.34), along(shoulder_y + 0.05)),
    ]
    # The shoulders' yoke, across the arm joints, a little rounded.
    sx, sy, sz = joints["shoulder"]
    pieces.append(rod((-sx - 0.02, sy, sz), (sx + 0.02, sy, sz), build["arm"] * 1.5, 6, shirt))
    pieces.append(rod(along(shoulder_y), neck + (0, 0.01, 0), 0.045 + build["arm"] * 0.3, 6,
                      build["skin"]))
    if neck[2] > 0.1:
        # The hunch: a rounded back swelling behind the shoulders.
        pieces.append(sphere(width_chest * 0.42, 8, 5, shirt).at(
            *along(shoulder_y - 0.08), s=(1.0, 0.8, depth / width_chest * 1.3)).at(0, 0, -0.02))
    seed = build["seed"]
    if kind == "zombie":
        # A shirt torn to rags below the belt, and a rip across the chest showing the skin.
        pieces.append(ragged_skirt(width_hips * 0.62, width_hips * 0.70, 0.20, -0.10, 9, shirt,
                                   seed, tatter=0.12, depth_scale=depth / width_hips * 1.05))
        pieces.append(box((width_chest * 0.45, 0.10, 0.02), along(0.30) + (0.03, 0.0,
                          depth * 0.5 + 0.01), build["skin"]).at(rz=12))
        pieces.append(box((0.05, 0.06, 0.015), along(0.08) + (-0.06, 0.0, depth * 0.5),
                          build["skin"]))
    elif kind == "coat":
        # A long coat hanging open to the knees, its collar up against the cold.
        pieces.append(ragged_skirt(width_hips * 0.62, width_hips * 0.85, 0.12, -0.42, 10, shirt,
                                   seed, tatter=0.03, depth_scale=depth / width_hips * 1.2))
        pieces.append(box((width_chest * 0.7, 0.09, depth * 0.9), neck - (0, 0.05, 0.01),
                          (0.26, 0.20, 0.15), taper=(1.15, 1.2)))
        for k in range(3):
            pieces.append(box((0.02, 0.02, 0.01), along(0.12 + 0.1 * k) +
                              (0, 0, depth * 0.53), (0.12, 0.10, 0.08)))
    elif kind == "dress":
        pieces.append(ragged_skirt(width_hips * 0.55, width_hips * 0.95, 0.10, -0.48, 12,
                                   build["skirt"], seed, tatter=0.015, depth_scale=0.75))
    elif kind == "child":
        pieces.append(ragged_skirt(width_hips * 0.56, width_hips * 0.60, 0.16, -0.02, 8, shirt,
                                   seed, tatter=0.005, depth_scale=0.8))
    return join(*pieces)


def head(body):
    joints, build = JOINTS[body], BODIES[body]
    height = HEAD_HEIGHTS[body]
    kind, skin = build["kind"], build["skin"]
    neck_height = 0.06 if body != "child" else 0.04
    hat = 0.08 if kind == "coat" else 0.0
    skull = height - neck_height - hat
    r = skull / 2
    centre = neck_height + r
    width = {"child": 0.92, "zombie_heavy": 0.98}.get(body, 0.82)  # the heavy one: a broad skull
    neck_radius = {"child": 0.04, "zombie_heavy": 0.07}.get(body, 0.05)
    pieces = [cylinder(neck_radius, neck_height + 0.03, 6, skin, y=-0.01),
              sphere(r, 8, 6, skin).at(0, centre, 0.01, s=(width, 1.0, 0.95))]
    face = r * 0.95
    if kind == "zombie":
        # Sunken eyes (dark sockets; the glowing eyes are the prefab's), a torn jaw hanging
        # open on a dark mouth, a ridge of brow and a few dead tufts of hair.
        for side in (-1, 1):
            x, y, z = joints["eyes"]
            pieces.append(sphere(r * 0.24, 5, 3, SOCKET).at(side * x, y, z, s=(1.2, 0.8, 0.6)))
        pieces.append(box((r * 1.1, r * 0.12, r * 0.25), (0, centre + r * 0.34, face * 0.74),
                          SKIN_DEAD_DARK))
        pieces.append(box((r * 0.18, r * 0.34, r * 0.3), (0, centre - r * 0.05, face * 0.92),
                          skin, taper=(0.6, 1.0)))
        # The jaw hangs open from under the skull, tapering to the chin.
        pieces.append(box((r * 0.8, r * 0.3, r * 0.75), (0, -r * 0.15, r * 0.3), SKIN_DEAD_DARK,
                          taper=(1.15, 1.0)).at(rx=16).at(0, centre - r * 0.62, 0))
        pieces.append(box((r * 0.8, r * 0.16, r * 0.1), (0, centre - r * 0.48, face * 0.84),
                          MOUTH))
        for k in range(4):
            angle = -50 + 33 * k + 10 * noise(build["seed"] + k)
            pieces.append(box((r * 0.5, r * 0.12, r * 0.7), (0, r * 0.93, 0), HAIR_DARK,
                              taper=(0.5, 0.6)).at(rx=-25 + 20 * noise(k + 3), rz=angle).at(
                0, centre, -r * 0.15))
    else:
        pieces.append(box((r * 0.18, r * 0.3, r * 0.22), (0, centre - r * 0.05, face * 0.92),
                          skin, taper=(0.6, 1.0)))
        for side in (-1, 1):
            x, y, z = joints["eyes"]
            pieces.append(sphere(r * 0.10, 5, 3, (0.10, 0.08, 0.07)).at(side * x, y, z))
    if kind == "coat":
        # A grey beard, and a hat with a wide brim: the old man's outline from afar.
        pieces.append(box((r * 0.5, r * 0.8, r * 0.4), (0, centre - r * 0.75, face * 0.62),
                          HAIR_GREY, taper=(2.0, 1.5)))
        top = centre + r * 0.72
        pieces.append(cylinder(r * 1.9, 0.018, 10, HAT, y=top, smooth=False))
        pieces.append(cylinder(r * 1.0, height - top + 0.0, 10, HAT, top_radius=r * 0.92,
                               y=top, smooth=False))
        pieces.append(cylinder(r * 1.02, 0.02, 8, (0.30, 0.22, 0.16), y=top + 0.02))
    elif kind == "dress":
        # Dark hair to the shoulders, and a bun behind.
        pieces.append(sphere(r * 1.08, 8, 5, HAIR_DARK).at(0, centre + r * 0.12, -r * 0.12,
                                                            s=(width, 1.0, 0.92)))
        pieces.append(box((r * 1.6, r * 1.6, r * 0.5), (0, centre - r * 0.5, -r * 0.5),
                          HAIR_DARK, taper=(1.1, 1.0)))
        pieces.append(sphere(r * 0.4, 6, 4, HAIR_DARK).at(0, centre + r * 0.4, -r * 1.0))
    elif kind == "child":
        pieces.append(sphere(r * 1.06, 8, 5, (0.45, 0.30, 0.16)).at(
            0, centre + r * 0.18, -r * 0.08, s=(width, 0.9, 0.95)))
    # Ears.
    for side in (-1, 1):
        pieces.append(sphere(r * 0.2, 4, 3, skin).at(side * r * width, centre, 0,
                                                     s=(0.4, 1.0, 0.7)))
    return join(*pieces)


def arm(body):
    joints, build = JOINTS[body], BODIES[body]
    length, r, kind = joints["arm_length"], build["arm"], build["kind"]
    skin, sleeve = build["skin"], build["shirt"]
    upper, fore = length * 0.42, length * 0.38
    hand = length - upper - fore
    pieces = [sphere(r * 1.25, 6, 4, sleeve),
              limb(upper, r * 1.15, r * 0.95, 6, sleeve)]
    elbow = -upper
    if kind == "zombie":
        # The sleeve torn off above the elbow; a bony forearm and a hand of long claws.
        pieces.append(ragged_skirt(r * 1.05, r * 1.25, -upper * 0.55, -upper * 0.9, 6, sleeve,
                                   build["seed"] + 5, tatter=0.06))
        pieces.append(limb(fore, r * 0.85, r * 0.65, 6, skin).at(0, elbow, 0))
        wrist = elbow - fore
        pieces.append(box((r * 1.6, hand * 0.5, r * 0.8), (0, wrist - hand * 0.25, 0), skin))
        for k in range(4):
            x = (k - 1.5) * r * 0.42
            pieces.append(box((r * 0.26, hand * 0.6, r * 0.26), (0, -hand * 0.3, 0),
                              SKIN_DEAD_DARK, taper=(0.4, 0.4)).at(rx=-18 - 6 * k).at(
                x, wrist - hand * 0.45, r * 0.1))
        pieces.append(box((r * 0.3, hand * 0.4, r * 0.3), (0, -hand * 0.2, 0), SKIN_DEAD_DARK,
                          taper=(0.4, 0.4)).at(rz=-30).at(-r * 0.8, wrist - hand * 0.2, r * 0.3))
    else:
        sleeve_fore = sleeve if kind != "child" else skin
        pieces.append(limb(fore, r * 0.95, r * 0.78, 6, sleeve_fore).at(0, elbow, 0))
        wrist = elbow - fore
        if kind == "coat":
            pieces.append(cylinder(r * 1.0, 0.05, 6, (0.26, 0.20, 0.15), y=wrist))
        pieces.append(box((r * 1.4, hand, r * 0.7), (0, wrist - hand * 0.5, 0), skin,
                          taper=(0.8, 0.8)))
        pieces.append(box((r * 0.4, hand * 0.5, r * 0.4), (-r * 0.7, wrist - hand * 0.3,
                                                           r * 0.3), skin))
    return join(*pieces)


def leg(body):
    joints, build = JOINTS[body], BODIES[body]
    length, r, kind = joints["hip_height"], build["leg"], build["kind"]
    foot_h = 0.07 if body != "child" else 0.05
    thigh = (length - foot_h) * 0.5
    shin = length - foot_h - thigh
    trousers, feet = build["trousers"], build["feet"]
    lower = trousers if kind not in ("dress", "child") else build["skin"]
    pieces = [sphere(r * 1.1, 6, 4, trousers),
              limb(thigh, r * 1.1, r * 0.85, 6, trousers),
              limb(shin, r * 0.85, r * 0.62, 6, lower).at(0, -thigh, 0)]
    if kind == "child":
        pieces[1] = limb(thigh * 0.45, r * 1.15, r * 1.05, 6, trousers)
        pieces.insert(2, limb(thigh * 0.55, r * 0.9, r * 0.85, 6, build["skin"]).at(
            0, -thigh * 0.45, 0))
    if kind == "zombie":
        # Trouser legs torn at the shin.
        pieces[2] = limb(shin * 0.5, r * 0.9, r * 0.8, 6, trousers).at(0, -thigh, 0)
        pieces.append(ragged_skirt(r * 0.9, r * 1.0, -thigh - shin * 0.4, -thigh - shin * 0.6,
                                   6, trousers, build["seed"] + 9, tatter=0.05))
        pieces.append(limb(shin * 0.5, r * 0.7, r * 0.58, 6, build["skin"]).at(
            0, -thigh - shin * 0.5, 0))
    ankle = -length + foot_h
    foot_length = 0.25 if body != "child" else 0.17
    pieces.append(bevel_box((r * 1.7, foot_h, foot_length), foot_h * 0.3,
                            (0, ankle - foot_h * 0.5, foot_length * 0.5 - r), feet))
    pieces.append(cylinder(r * 0.7, foot_h * 0.7, 6, feet, y=ankle - foot_h * 0.2))
    return join(*pieces)


# --------------------------------------------------------------------------------------------
# The player's hands and held items.

SLEEVE = (0.20, 0.22, 0.20)


def hands():
    """Both forearms and hands, reaching forward from behind the hold point to it."""
    pieces = []
    for side in (-1, 1):
        x = side * 0.14
        pieces.append(rod((x * 1.3, -0.05, -0.46), (x, 0.0, -0.14), 0.040, 7, SLEEVE,
                          end_radius=0.036))
        pieces.append(cylinder(0.041, 0.03, 7, (0.14, 0.15, 0.14)).at(rx=90).at(x, 0.0, -0.15))
        pieces.append(rod((x, 0.0, -0.14), (x, 0.005, -0.06), 0.030, 6, SKIN, end_radius=0.027))
        pieces.append(bevel_box((0.075, 0.03, 0.09), 0.008, (x, 0.0, -0.02), SKIN))
        for k in range(4):
            fx = x + (k - 1.5) * 0.018
            pieces.append(box((0.015, 0.016, 0.05), (fx, -0.008, 0.045), SKIN))
            pieces.append(box((0.014, 0.03, 0.014), (fx, -0.03, 0.065), SKIN))
        pieces.append(box((0.018, 0.018, 0.05), (x - side * 0.045, 0.004, 0.012), SKIN).at(
            ry=side * 20))
    return join(*pieces)


def gripping_hand(wrist, elbow, turn=(0.0, 0.0, 0.0)):
    """The player's right hand closed round a grip that runs along y through the origin (turned
    by `turn`, degrees about x, y and z, to lie along a held item's grip), and its forearm from
    `wrist` back to `elbow` (past the view's near side, so its end never shows), the sleeve over
    its far half. Each held item's hand is a model of its own, placed with the item."""
    fist = [bevel_box((0.050, 0.085, 0.064), 0.014, (0.0, 0.0, -0.004), SKIN)]
    for k in range(4):  # the fingers' knuckles along the front of the grip
        fist.append(bevel_box((0.018, 0.020, 0.022), 0.005,
                              (0.018, 0.030 - k * 0.020, 0.030), SKIN))
    fist.append(bevel_box((0.018, 0.020, 0.036), 0.006, (-0.024, 0.034, 0.008), SKIN).at(
        ry=-10))  # the thumb over the top, along the item
    fist = join(*fist).at(rx=turn[0]).at(ry=turn[1]).at(rz=turn[2])
    wrist, elbow = np.asarray(wrist, float), np.asarray(elbow, float)
    cuff = wrist + (elbow - wrist) * 0.22
    forearm = rod(tuple(wrist), tuple(cuff), 0.028, 7, SKIN, end_radius=0.033)
    sleeve = join(cylinder(0.040, 0.025, 7, (0.14, 0.15, 0.14)),
                  cylinder(0.043, 1.0, 7, SLEEVE, y=0.025))
    sleeve = between(sleeve, tuple(cuff), tuple(elbow))
    return join(fist, forearm, sleeve)


def gun():
    """A pistol: the grip at the origin, the barrel forward."""
    slide = bevel_box((0.032, 0.034, 0.20), 0.006, (0, 0.055, 0.05), METAL)
    frame = box((0.028, 0.022, 0.16), (0, 0.030, 0.04), IRON)
    grip = bevel_box((0.030, 0.11, 0.045), 0.006, (0, -0.02, 0.0), (0.16, 0.12, 0.09)).at(rx=-14)
    guard = join(box((0.010, 0.006, 0.05), (0, -0.002, 0.045), IRON),
                 box((0.010, 0.03, 0.006), (0, 0.012, 0.068), IRON))
    trigger = box((0.006, 0.02, 0.006), (0, 0.012, 0.04), IRON)
    muzzle = cylinder(0.007, 0.01, 6, (0.02, 0.02, 0.02)).at(rx=90).at(0, 0.055, 0.151)
    sights = join(box((0.006, 0.008, 0.006), (0, 0.076, 0.14), IRON),
                  box((0.014, 0.008, 0.006), (0, 0.076, -0.04), IRON))
    return join(slide, frame, grip, guard, trigger, muzzle, sights)


def gun_hand():
    """The hand round the pistol's grip (placed as the gun is), its forearm down to the right."""
    hand = gripping_hand((0.0, -0.03, -0.03), (0.07, -0.16, -0.46)).at(0, -0.025, 0)
    return hand.at(rx=-14)  # as the grip leans


def lantern():
    """A hand lantern hanging from its handle at the origin: a metal cap and base, and a glass
    whose near-white vertex colour lets an emissive material glow."""
    pieces = [
        rod((-0.05, -0.06, 0), (0, 0, 0), 0.006, 4, IRON),
        rod((0, 0, 0), (0.05, -0.06, 0), 0.006, 4, IRON),
        cylinder(0.065, 0.025, 8, METAL, top_radius=0.02, y=-0.09, smooth=False),
        cylinder(0.07, 0.012, 8, METAL, y=-0.10, smooth=False),
        cylinder(0.05, 0.13, 8, GLASS, y=-0.23),
        cylinder(0.07, 0.03, 8, METAL, top_radius=0.065, y=-0.26, smooth=False),
        sphere(0.012, 5, 3, FLAME).at(0, -0.17, 0, s=(1, 1.8, 1)),
    ]
    for k in range(4):
        angle = 45 + 90 * k
        x, z = 0.055 * math.cos(math.radians(angle)), 0.055 * math.sin(math.radians(angle))
        pieces.append(rod((x, -0.23, z), (x, -0.10, z), 0.005, 4, IRON))
    return join(*pieces)


def lantern_hand():
    """The hand the lantern hangs from, its fist round the handle's top (along x) at the origin
    and its forearm reaching back and down out of view; placed mirrored, it is the left hand."""
    return gripping_hand((0.01, -0.02, -0.03), (0.17, -0.34, -0.22), turn=(0, 0, 90))


def axe():
    """A wood-axe held at the grip, its head at the far end of the haft."""
    haft = rod((0, 0, -0.08), (0, 0.0, 0.55), 0.016, 6, WOOD, end_radius=0.014)
    head_block = box((0.03, 0.05, 0.06), (0, 0.0, 0.53), IRON)
    # The blade fans from the eye to a broad curved edge, along the haft.
    blade = extrude([(-0.03, 0.0), (0.03, 0.0), (0.09, 0.14), (0.035, 0.17), (-0.035, 0.17),
                     (-0.09, 0.14)], 0.014, (0.50, 0.50, 0.52)).at(ry=90).at(0, 0.02, 0.53)
    edge = extrude([(0.09, 0.14), (0.035, 0.17), (-0.035, 0.17), (-0.09, 0.14), (-0.08, 0.13),
                    (0.08, 0.13)], 0.016, CHROME).at(ry=90).at(0, 0.02, 0.53)
    back = box((0.028, 0.04, 0.035), (0, -0.045, 0.53), IRON)
    return join(haft, head_block, blade, edge, back)


def axe_hand():
    """The hand near the axe's haft end (placed as the axe is), the forearm on along its line."""
    return gripping_hand((0.0, -0.01, -0.05), (0.03, -0.10, -0.50), turn=(90, 0, 0))


# --------------------------------------------------------------------------------------------
# The props. Most are in metres; the gravestones, the cross and the fence are made to a unit
# box (x and z -0.5..0.5, y 0..1, the fence's y -0.5..0.5 as the block it dresses), since the
# chapters size each one by its placement's scale.


def shade(colour, amount):
    return tuple(min(1.0, max(0.0, c * (1.0 + amount))) for c in colour)


def engraving(y, depth):
    """A small cross cut in a stone's faces, front and back (dark, standing proud a hair)."""
    marks = []
    for z in (depth / 2 + 0.004, -depth / 2 - 0.004):
        marks.append(box((0.06, 0.30, 0.01), (0, y, z), STONE_DARK))
        marks.append(box((0.22, 0.06, 0.01), (0, y + 0.06, z), STONE_DARK))
    return join(*marks)


def gravestone():
    """A slab with shouldered top on a plinth, a little sunk and mossy at its foot."""
    outline = [(-0.42, 0.0), (0.42, 0.0), (0.42, 0.80), (0.30, 0.88), (0.16, 0.88),
               (0.0, 1.0), (-0.16, 0.88), (-0.30, 0.88), (-0.42, 0.80)]
    slab = extrude(outline, 0.7, STONE).at(0, 0.10, 0, s=(1.0, 0.9, 1.0))
    plinth = bevel_box((1.0, 0.12, 1.0), 0.03, (0, 0.06, 0), STONE_DARK)
    moss = box((0.86, 0.04, 0.74), (0, 0.13, 0), MOSS)
    return join(slab, plinth, moss, engraving(0.62, 0.7))


def gravestone_round():
    outline = [(-0.40, 0.0), (0.40, 0.0)] + arc(0.0, 0.52, 0.40, 0, 180, 10)
    slab = extrude(outline, 0.7, shade(STONE, -0.08)).at(0, 0.08, 0)
    plinth = bevel_box((0.96, 0.10, 0.96), 0.03, (0, 0.05, 0), STONE_DARK)
    return join(slab, plinth, engraving(0.60, 0.7))


def cross():
    """A stone cross on a stepped base."""
    outline = [(-0.10, 0.0), (0.10, 0.0), (0.10, 0.62), (0.40, 0.62), (0.40, 0.76),
               (0.10, 0.76), (0.10, 1.0), (-0.10, 1.0), (-0.10, 0.76), (-0.40, 0.76),
               (-0.40, 0.62), (-0.10, 0.62)]
    upright = extrude(outline, 0.8, STONE).at(0, 0.0, 0, s=(1.0, 0.84, 1.0)).at(0, 0.16, 0)
    base = join(bevel_box((0.8, 0.10, 1.0), 0.02, (0, 0.05, 0), STONE_DARK),
                bevel_box((0.5, 0.08, 0.9), 0.02, (0, 0.14, 0), STONE))
    return join(upright, base)


def fence():
    """Weathered boards laid one above another with gaps between, and a capping rail: stretched
    along x or z by a placement, as long as its fence runs, it still reads as boards."""
    boards = []
    for k in range(5):
        y = -0.5 + 0.03 + k * 0.19
        colour = shade(WOOD_GREY, 0.12 * noise(300 + k))
        boards.append(box((1.0, 0.14, 0.8), (0, y + 0.07, 0), colour))
    boards.append(box((1.0, 0.05, 1.0), (0, 0.475, 0), shade(WOOD_GREY, -0.25)))
    boards.append(box((1.0, 0.04, 1.0), (0, -0.48, 0), shade(WOOD_GREY, -0.35)))
    return join(*boards)


def branch_tree(seed, trunk_height, trunk_radius, depth, spread, colour):
    """A trunk forking into branches, each forking again `depth` times."""
    pieces = []

    def grow(start, direction, length, radius, level, key):
        direction = np.asarray(direction, float)
        direction /= np.linalg.norm(direction)
        end = np.asarray(start) + direction * length
        pieces.append(rod(start, end, radius, 5 if level < 2 else 4, colour,
                          end_radius=radius * 0.62))
        if level >= depth:
            return end
        forks = 3 if level == 0 else 2
        for f in range(forks):
            turn = 2 * math.pi * (f / forks + 0.17 * noise(key * 7 + f))
            tilt = spread * (0.8 + 0.3 * noise(key * 13 + f))
            side = np.array([math.cos(turn), 0.0, math.sin(turn)])
            new_direction = direction * math.cos(tilt) + side * math.sin(tilt)
            new_direction[1] = max(new_direction[1], 0.15)
            grow(end, new_direction, length * (0.62 + 0.1 * noise(key + f * 3)),
                 radius * 0.62, level + 1, key * 3 + f + 1)
        return end

    top = grow((0, 0, 0), (0.04 * noise(seed), 1.0, 0.04 * noise(seed + 1)), trunk_height,
               trunk_radius, 0, seed)
    roots = []
    for k in range(4):
        angle = math.radians(45 + 90 * k + 20 * noise(seed + k))
        roots.append(rod((0, 0.35, 0), (0.55 * math.cos(angle), -0.02, 0.55 * math.sin(angle)),
                         trunk_radius * 0.55, 4, colour, end_radius=trunk_radius * 0.15))
    return join(*pieces, *roots), top


def tree():
    """An old broad tree: a thick trunk and clumps of dark leaves, a round crown at night."""
    wood, _ = branch_tree(5, 2.6, 0.22, 2, 0.6, BARK)
    clumps = []
    for k in range(7):
        angle = 2 * math.pi * k / 7 + 0.3 * noise(k + 40)
        radius = 0.9 + 0.25 * noise(k + 50)
        y = 4.1 + 0.5 * noise(k + 60)
        clumps.append(sphere(0.95 + 0.2 * noise(k + 70), 7, 4, shade(LEAVES, 0.2 * noise(k)),
                             smooth=False).at(radius * math.cos(angle), y,
                                              radius * math.sin(angle), s=(1.0, 0.8, 1.0)))
    clumps.append(sphere(1.2, 8, 5, LEAVES, smooth=False).at(0, 4.9, 0, s=(1.0, 0.8, 1.0)))
    return join(wood, *clumps)


def dead_tree():
    """A bare tree, its branches clawing at the sky."""
    wood, _ = branch_tree(17, 2.2, 0.2, 3, 0.75, shade(BARK, 0.15))
    return wood


def lamp_post():
    """An iron post with a lantern head at 3.6 m, whose glass (near white) the lamp's glowing
    bulb shines through."""
    pieces = [
        cylinder(0.16, 0.35, 8, IRON, top_radius=0.10, smooth=False),
        cylinder(0.065, 3.05, 8, IRON, top_radius=0.05, y=0.35),
        cylinder(0.09, 0.06, 8, IRON, y=1.2, smooth=False),
        cylinder(0.08, 0.10, 8, IRON, top_radius=0.12, y=3.30, smooth=False),
        cylinder(0.16, 0.04, 4, IRON, y=3.40, smooth=False, ).at(ry=45),
        cylinder(0.13, 0.38, 4, GLASS, top_radius=0.17, y=3.44).at(ry=45),
        cone(0.24, 0.22, 4, IRON, y=3.82).at(ry=45),
        sphere(0.035, 5, 3, IRON).at(0, 4.06, 0),
    ]
    for k in range(4):
        angle = math.radians(90 * k)
        a = (0.13 * math.cos(angle), 3.44, 0.13 * math.sin(angle))
        b = (0.17 * math.cos(angle), 3.82, 0.17 * math.sin(angle))
        pieces.append(rod(a, b, 0.012, 4, IRON))
    return join(*pieces)


def well():
    """A round stone well (its ring 1.4 m across, 0.9 high) with two posts, a windlass with a
    crank wheel, and a little pitched roof."""
    stones = []
    rows, per_row = 4, 10
    for row in range(rows):
        y = row * 0.225
        for k in range(per_row):
            angle = 360 * (k + 0.5 * (row % 2)) / per_row
            colour = shade(STONE, 0.15 * noise(row * 31 + k))
            stones.append(box((0.43, 0.2, 0.17), (0, y + 0.11, 0.62), colour).at(ry=angle))
    rim = cylinder(0.76, 0.06, 12, STONE_DARK, top_radius=0.74, y=0.9, smooth=False)
    water = cylinder(0.56, 0.02, 10, (0.02, 0.03, 0.04), y=0.55)
    inside = lathe([(0.55, 0.55), (0.55, 0.92)], 12, (0.08, 0.08, 0.08), caps=False)
    inside = inside.transformed(np.diag([-1.0, 1.0, 1.0, 1.0]))  # faces in
    posts = [beam((x, 0.7, 0), (x, 2.35, 0), 0.12, 0.12, WOOD_DARK) for x in (-0.82, 0.82)]
    axle = rod((-0.9, 1.5, 0), (1.0, 1.5, 0), 0.05, 6, WOOD)
    rope = rod((0, 1.5, 0.05), (0, 0.95, 0.05), 0.012, 4, (0.50, 0.42, 0.30))
    wheel = [cylinder(0.05, 0.06, 6, IRON).at(rz=90).at(1.02, 1.5, 0)]
    for k in range(6):
        angle = math.radians(60 * k)
        tip = (1.05, 1.5 + 0.32 * math.sin(angle), 0.32 * math.cos(angle))
        wheel.append(rod((1.05, 1.5, 0), tip, 0.015, 4, IRON))
        nxt = (1.05, 1.5 + 0.32 * math.sin(angle + math.pi / 3),
               0.32 * math.cos(angle + math.pi / 3))
        wheel.append(rod(tip, nxt, 0.022, 4, IRON))
    roof = []
    for side in (-1, 1):
        roof.append(box((2.1, 0.05, 0.85), (0, 0, 0), ROOF).at(rx=side * 32).at(
            0, 2.45, side * 0.36))
    ridge = beam((-1.05, 2.68, 0), (1.05, 2.68, 0), 0.08, 0.08, WOOD_DARK)
    gables = [extrude([(-0.72, 0.0), (0.72, 0.0), (0.0, 0.46)], 0.04, WOOD_DARK).at(
        ry=90).at(x, 2.22, 0) for x in (-0.82, 0.82)]
    return join(*stones, rim, water, inside, *posts, axle, rope, *wheel, *roof, ridge, *gables)


def bucket():
    """The well's wooden pail, 30 cm across, about its centre (as the shape it replaces): staves
    between two iron hoops, and a handle arching over it to the rope."""
    staves = lathe([(0.13, -0.15), (0.15, 0.15)], 10, WOOD, smooth=False)
    inside = lathe([(0.12, -0.13), (0.14, 0.15)], 10, WOOD_DARK, caps=False).transformed(
        np.diag([-1.0, 1.0, 1.0, 1.0]))  # faces in
    bottom = cylinder(0.125, 0.01, 10, WOOD_DARK, y=-0.13)
    hoops = [cylinder(r, 0.025, 10, IRON, y=y) for r, y in ((0.137, -0.12), (0.152, 0.10))]
    handle = [rod((0.15 * math.cos(a0), 0.15 + 0.13 * math.sin(a0), 0),
                  (0.15 * math.cos(a1), 0.15 + 0.13 * math.sin(a1), 0), 0.008, 4, IRON)
              for a0, a1 in ((math.pi * k / 6, math.pi * (k + 1) / 6) for k in range(6))]
    return join(staves, inside, bottom, *hoops, *handle)


def cupboard():
    """A tall wooden cupboard, its front open (the doors are its prefab's own, which swing):
    sides, back, top with a cornice, feet and a shelf; it faces +z."""
    w, h, d, t = 1.1, 2.0, 0.6, 0.04
    pieces = [
        box((t, h - 0.1, d), (-w / 2 + t / 2, 0.1 + (h - 0.1) / 2, 0), WOOD),
        box((t, h - 0.1, d), (w / 2 - t / 2, 0.1 + (h - 0.1) / 2, 0), WOOD),
        box((w, h - 0.1, t), (0, 0.1 + (h - 0.1) / 2, -d / 2 + t / 2), WOOD_DARK),
        box((w, t, d), (0, 0.12, 0), WOOD),
        box((w - 2 * t, t, d - t), (0, 0.85, t / 2), WOOD),
        box((w - 2 * t, t, d - t), (0, 1.45, t / 2), WOOD),
        box((w + 0.08, 0.08, d + 0.06), (0, h - 0.04, 0.01), WOOD_DARK, taper=(1.04, 1.06)),
        box((w + 0.02, 0.05, d + 0.02), (0, h - 0.11, 0.0), WOOD),
        box((w + 0.02, 0.08, d), (0, 0.14, 0.0), WOOD_DARK),
    ]
    for x in (-w / 2 + 0.06, w / 2 - 0.06):
        for z in (-d / 2 + 0.06, d / 2 - 0.06):
            pieces.append(box((0.08, 0.1, 0.08), (x, 0.05, z), WOOD_DARK, taper=(0.7, 0.7)))
    return join(*pieces)


def cupboard_door():
    """One of the cupboard's two swinging doors, made to a unit box since its prefab sizes the
    panel by scale (0.5 by 1.8 m, 6 cm thick): a frame standing proud of two sunk panels on its
    front (-z, where the cupboard faces), and a knob at its free edge (+x)."""
    proud = 0.17  # a centimetre of the six, in the box's units
    sx, sy = 0.04 / 0.5, 0.04 / 1.8  # a four-centimetre frame, in the box's units
    pieces = [box((1.0, 1.0, 1.0), (0, 0, 0), WOOD)]
    for x in (-0.5 + sx, 0.5 - sx):
        pieces.append(box((2 * sx, 1.0, proud), (x, 0, -0.5 - proud / 2), WOOD_DARK))
    for y in (-0.5 + sy, -0.02, 0.5 - sy):
        pieces.append(box((1.0 - 4 * sx, 2 * sy, proud), (0, y, -0.5 - proud / 2), WOOD_DARK))
    pieces.append(box((0.06 / 0.5, 0.03 / 1.8, 0.7), (0.5 - 2.2 * sx, 0.02, -0.85), IRON))
    return join(*pieces)


def door():
    """A plank door, 1 m wide and 2.2 m high, hung at its origin: its planks run from the
    hinge side at x = 0 to +x, with ledges and a brace behind and iron straps before."""
    pieces = []
    planks = 5
    for k in range(planks):
        x = (k + 0.5) / planks
        top = 2.2 - 0.03 * (1 + noise(k + 90))
        colour = shade(WOOD, 0.15 * noise(k + 95))
        pieces.append(bevel_box((1.0 / planks - 0.006, top, 0.07), 0.01, (x, top / 2, 0),
                                colour))
    for y in (0.35, 1.85):
        pieces.append(box((0.96, 0.14, 0.04), (0.5, y, -0.055), WOOD_DARK))
        pieces.append(box((0.80, 0.05, 0.012), (0.42, y, 0.041), IRON))
        pieces.append(cylinder(0.03, 0.012, 6, IRON).at(rx=90).at(0.84, y, 0.035))
    pieces.append(beam((0.1, 0.4, -0.055), (0.9, 1.8, -0.055), 0.12, 0.04, WOOD_DARK))
    pieces.append(cylinder(0.06, 0.012, 8, IRON).at(rx=90).at(0.85, 1.05, 0.04))
    ring = [rod((0.85 + 0.05 * math.sin(a0), 1.0 - 0.05 * math.cos(a0), 0.05),
                (0.85 + 0.05 * math.sin(a1), 1.0 - 0.05 * math.cos(a1), 0.05), 0.008, 4, IRON)
            for a0, a1 in ((math.radians(60 * k), math.radians(60 * (k + 1))) for k in range(6))]
    return join(*pieces, *ring)


def gate():
    """An iron gate leaf 1 m wide and 2.2 m high, hung at its origin as the door is (the two
    swing on the same hinges): a frame, bars ending in spear tips above the top rail, and a
    scroll of iron across the middle."""
    pieces = [box((0.05, 2.05, 0.05), (x, 1.025, 0), IRON) for x in (-0.47, 0.47)]
    for y in (0.12, 1.05, 1.85):
        pieces.append(box((0.98, 0.05, 0.045), (0, y, 0), IRON))
    for k in range(9):
        x = -0.4 + 0.1 * k
        top = 2.05 + 0.08 * (1 - abs(k - 4) / 4)
        pieces.append(box((0.022, top - 0.12, 0.022), (x, 0.12 + (top - 0.12) / 2, 0), IRON))
        pieces.append(cone(0.035, 0.12, 4, IRON, y=top).at(ry=45).at(x, 0, 0))
    for k in range(8):
        a0, a1 = math.radians(45 * k), math.radians(45 * (k + 1))
        for cx in (-0.22, 0.22):
            pieces.append(rod((cx + 0.16 * math.cos(a0), 1.45 + 0.16 * math.sin(a0), 0),
                              (cx + 0.16 * math.cos(a1), 1.45 + 0.16 * math.sin(a1), 0), 0.012,
                              4, IRON))
    return join(*pieces).at(0.5, 0, 0)


PAINT = (0.92, 0.92, 0.92)  # tinted by the body's material: one model, any colour of car


def car_parts():
    """An old rounded saloon, 4.1 m long and 1.8 wide, facing +z, in two models: `car`, its
    painted body (white in its vertices, so the material gives each car its colour), and
    `car_trim`, what keeps its own colours: the dark glasshouse, the wheels, the chrome and the
    lamps."""
    side = [(-2.05, 0.35), (2.05, 0.35), (2.05, 0.70), (1.95, 0.92), (0.75, 1.02),
            (0.55, 1.05), (-1.35, 1.05), (-1.85, 0.98), (-2.05, 0.80)]
    body = extrude(side, 1.70, PAINT).at(ry=-90)
    roof = extrude([(0.12, 1.55), (-1.08, 1.57), (-1.02, 1.64), (0.05, 1.62)], 1.56,
                   PAINT).at(ry=-90)
    pillars = [box((1.56, 0.56, 0.08), (0, 1.3, z), PAINT) for z in (-0.45, -1.25)]
    painted = [body, roof, *pillars]
    cabin = extrude([(0.55, 1.02), (0.05, 1.58), (-1.05, 1.60), (-1.45, 1.02)], 1.52,
                    WINDOW_DARK).at(ry=-90)
    trim = [cabin]
    for x in (-0.86, 0.86):
        for z in (1.3, -1.3):
            trim.append(cylinder(0.35, 0.24, 10, (0.05, 0.05, 0.05), y=-0.12).at(rz=90).at(
                x, 0.35, z))
            trim.append(cylinder(0.15, 0.25, 8, CHROME, y=-0.125).at(rz=90).at(x, 0.35, z))
            # The wing over the wheel.
            painted.append(box((0.26, 0.08, 1.0), (x * 0.98, 0.74, z), PAINT, taper=(0.9, 0.8)))
    trim.append(box((1.9, 0.05, 1.1), (0, 0.42, 0.0), (0.10, 0.09, 0.08)))
    for z in (2.1, -2.1):
        trim.append(box((1.84, 0.12, 0.10), (0, 0.42, z), CHROME))
    for x in (-0.6, 0.6):
        trim.append(cylinder(0.11, 0.10, 8, CHROME).at(rx=90).at(x, 0.78, 2.04))
        trim.append(box((0.16, 0.08, 0.02), (x * 1.2, 0.70, -2.06), (0.6, 0.05, 0.04)))
    trim.append(box((0.62, 0.3, 0.03), (0, 0.68, 2.06), CHROME))
    return join(*painted), join(*trim)


def store():
    """A small village store: plank walls on three sides and a shingle roof over the counter
    it sells across, shelves of goods behind, a sign above; its open front faces +z."""
    w, d, h = 2.8, 1.8, 2.3
    pieces = [
        box((w, h, 0.08), (0, h / 2, -d / 2), WOOD_GREY),
        box((0.08, h, d), (-w / 2, h / 2, 0), WOOD_GREY),
        box((0.08, h, d), (w / 2, h / 2, 0), WOOD_GREY),
        box((w, 0.06, d), (0, 0.03, 0), WOOD_DARK),
        box((0.14, h + 0.2, 0.14), (-w / 2, (h + 0.2) / 2, d / 2), WOOD_DARK),
        box((0.14, h + 0.2, 0.14), (w / 2, (h + 0.2) / 2, d / 2), WOOD_DARK),
        box((w + 0.3, 0.08, d + 0.9), (0, 0, 0), ROOF).at(rx=-8).at(0, h + 0.3, 0.25),
        box((w + 0.1, 0.45, 0.05), (0, h + 0.05, d / 2 + 0.02), (0.22, 0.14, 0.10)),
        box((w * 0.7, 0.25, 0.02), (0, h + 0.05, d / 2 + 0.05), (0.75, 0.68, 0.50)),
    ]
    for y in (0.7, 1.2, 1.7):
        pieces.append(box((w - 0.3, 0.04, 0.35), (0, y, -d / 2 + 0.22), WOOD))
        for k in range(9):
            x = -w / 2 + 0.35 + k * 0.26
            goods = (CHILD_TOP, PAINT_RED, (0.6, 0.55, 0.30), (0.30, 0.40, 0.25))
            colour = goods[(k + int(y * 10)) % 4]
            pieces.append(box((0.12, 0.18 + 0.05 * noise(k + int(y * 10)), 0.12),
                              (x, y + 0.11, -d / 2 + 0.2), colour))
    return join(*pieces)


def dead_body():
    """A body lying on its back, head toward +z, arms flung out: clothes dark, skin grey."""
    cloth, trousers, skin = (0.30, 0.26, 0.22), (0.18, 0.18, 0.20), (0.55, 0.50, 0.46)
    pieces = [
        bevel_box((0.42, 0.62, 0.20), 0.05, (0, 0, 0), cloth).at(rx=90).at(0, 0.12, 0.10),
        bevel_box((0.36, 0.30, 0.18), 0.05, (0, 0, 0), trousers).at(rx=90).at(0, 0.11, -0.33),
        sphere(0.12, 8, 5, skin).at(0, 0.12, 0.62, s=(0.9, 0.85, 1.05)),
        sphere(0.125, 8, 4, HAIR_DARK).at(0, 0.10, 0.65, s=(0.92, 0.8, 1.0)),
        rod((0, 0.1, 0.42), (0, 0.11, 0.52), 0.05, 6, skin),
    ]
    for side, angle in ((-1, 40), (1, 75)):
        shoulder = np.array([side * 0.22, 0.12, 0.32])
        elbow = shoulder + np.array([side * 0.30 * math.sin(math.radians(angle)), -0.02,
                                     0.30 * math.cos(math.radians(angle)) * 0.3])
        hand = elbow + np.array([side * 0.25, -0.02, 0.12 * (1 if side > 0 else -1)])
        pieces.append(rod(shoulder, elbow, 0.05, 6, cloth, end_radius=0.045))
        pieces.append(rod(elbow, hand, 0.042, 6, cloth, end_radius=0.035))
        pieces.append(box((0.10, 0.04, 0.08), tuple(hand + (side * 0.05, 0, 0)), skin))
    for side, spread in ((-1, 0.12), (1, 0.25)):
        hip = np.array([side * 0.10, 0.1, -0.45])
        knee = hip + np.array([side * spread * 0.5, 0.02, -0.42])
        ankle = knee + np.array([side * spread * 0.5, -0.02, -0.40])
        pieces.append(rod(hip, knee, 0.075, 6, trousers, end_radius=0.06))
        pieces.append(rod(knee, ankle, 0.06, 6, trousers, end_radius=0.05))
        pieces.append(box((0.10, 0.22, 0.08), tuple(ankle + (0, 0.08, -0.03)), BOOT))
    return join(*pieces)


def footprint():
    """A right shoe's print, 28 cm long and 3 mm high: the sole and the heel apart."""
    sole = [(-0.045, -0.02), (0.0, -0.035), (0.045, -0.01), (0.055, 0.05), (0.050, 0.10),
            (0.030, 0.135), (0.0, 0.14), (-0.035, 0.125), (-0.050, 0.08), (-0.052, 0.03)]
    heel = [(-0.04, -0.14), (0.0, -0.15), (0.04, -0.135), (0.042, -0.085), (0.0, -0.075),
            (-0.042, -0.085)]
    # Drawn with the toe toward +y; laid flat, face up, with the toe toward +z.
    return join(*(extrude([(x, -y) for x, y in outline], 0.003, (1.0, 1.0, 1.0)).at(
        rx=-90).at(0, 0.0015, 0) for outline in (sole, heel)))


def candle():
    """A church candle, 24 cm high, with wax run down its side and a black wick (its flame is
    the prefab's own glow)."""
    profile = [(0.040, 0.0), (0.041, 0.05), (0.039, 0.20), (0.037, 0.225), (0.026, 0.24),
               (0.0, 0.235)]
    body = lathe(profile, 10, WAX)
    drips = [cylinder(0.008, 0.06 + 0.04 * noise(k), 4, shade(WAX, -0.05)).at(
        0.039 * math.cos(k * 1.3), 0.16 - 0.05 * noise(k + 9), 0.039 * math.sin(k * 1.3))
        for k in range(4)]
    wick = cylinder(0.003, 0.03, 4, (0.05, 0.04, 0.03), y=0.23)
    return join(body, *drips, wick)


def props():
    car, car_trim = car_parts()
    return {
        "gravestone": gravestone(), "gravestone_round": gravestone_round(), "cross": cross(),
        "tree": tree(), "dead_tree": dead_tree(), "lamp_post": lamp_post(), "well": well(),
        "bucket": bucket(), "cupboard": cupboard(), "cupboard_door": cupboard_door(), "door": door(), "gate": gate(), "car": car,
        "car_trim": car_trim,
        "store": store(), "dead_body": dead_body(), "footprint": footprint(),
        "candle": candle(), "fence": fence(),
    }


# --------------------------------------------------------------------------------------------
# What is made, and where.

def models():
    """Every model by name, in the order they are written."""
    made = {}
    for body in JOINTS:
        made[body + "_torso"] = torso(body)
        made[body + "_head"] = head(body)
        made[body + "_arm"] = arm(body)
        made[body + "_leg"] = leg(body)
    made["hands"] = hands()
    made["gun"] = gun()
    made["gun_hand"] = gun_hand()
    made["lantern"] = lantern()
    made["lantern_hand"] = lantern_hand()
    made["axe"] = axe()
    made["axe_hand"] = axe_hand()
    made.update(props())
    return made


def describe(name, mesh):
    low, high = mesh.p.min(0), mesh.p.max(0)
    return (f"{name:20s} {mesh.triangle_count():5d} triangles  "
            f"x {low[0]:+.2f}..{high[0]:+.2f}  y {low[1]:+.2f}..{high[1]:+.2f}  "
            f"z {low[2]:+.2f}..{high[2]:+.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="print each model's triangles and bounds, write nothing")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..",
                                                       "content", "models"))
    args = parser.parse_args()
    made = models()
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
    total = 0
    for name, mesh in made.items():
        print(describe(name, mesh))
        total += mesh.triangle_count()
        if not args.check:
            with open(os.path.join(args.out, name + ".glb"), "wb") as out:
                out.write(glb_bytes(name, mesh))
    print(f"{len(made)} models, {total} triangles", file=sys.stderr)


if __name__ == "__main__":
    main()
