#!/usr/bin/env python3
"""Generates the four match maps of the game from the table of object kinds.

    Run:     python3 tools/gen_maps.py [--out DIR] [--no-bot] [--preview DIR]
    Reads:   content/maps/kinds.json (the kinds), match/player/TornadoRules.h (the bot's rules)
    Writes:  content/maps/map1.json .. map4.json
    Needs:   python3 (standard library only)

Every map is seeded, so running the script again gives the same files byte for byte.
For each map it prints the counts per size class, per tag and per kind, the file size,
and how far a simple greedy bot gets in three minutes (it ignores rivals and fleeing
people, so it is an upper bound for a good player: it should reach level 5 well inside
the match). It then checks the map and exits with status 1 on any problem: an object
outside the play area, two footprints overlapping, a route that runs into something
standing still or leaves the play area, a spawn point too close to an object.
--preview draws each map from above (north up) into a PNG, handy when editing a layout.

The play area is the same on every map: x in -200..200, z in -112..112, y up, the
ground at y = 0. Objects keep 4 units inside the edge. North is +z, east is +x.

Map file
--------
    name, title         the map's id and its Chinese title
    ground              the ground colour, [r, g, b] in 0..1
    decor               flat boxes that are drawn but never touched (roads, sidewalks,
                        plazas, fields, water, docks, parking lots):
                        {"shape": "box", "pos": centre [x, y, z], "size": [sx, sy, sz],
                         "rotY": degrees, "color": [r, g, b]}; every box stands on the
                        ground, so pos y is half of size y, and none is taller than 0.15
    objects             the swallowable objects:
                        {"kind", "class", "pos": [x, 0, z] (centre of the footprint on the
                         ground), "rotY", "scale", "color", "tag", and for the two route
                         tags "route" and "speed"}
    spawn               player spawn points [x, 0, z] on open ground

Conventions
-----------
    rotY    degrees about +y; the kind's depth axis (size z, its front) points along
            (sin rotY, 0, cos rotY): 0 faces north (+z), 90 faces east (+x).
    scale   uniform; the object's size is the kind's natural size times scale.
    class   the size class 0..4; normally the kind's class, but a few scaled-up
            variants carry a higher one (a giant windmill, a grain elevator, a hangar
            for bombers), always matching the size they end up with.
    tag     "Untagged"; "SplineMove" (drives a closed route along the streets, speed
            4..8 units/s); "SelfSplineMove" (a prop that drives its own closed loop,
            speed 2..5); "StaticSelf" (big scenery the camera never draws see-through).
    route   closed: the mover goes from the last waypoint back to the first. The first
            waypoint is always the object's own pos, so several movers can share one
            loop, each starting at its own place. Waypoints lie on the ground (y = 0).
            SplineMove routes keep to the right-hand lane (seen from above with north
            up, a clockwise loop keeps its lane on the inside), corners cut by 3 units.

Kinds: content/maps/kinds.json gives each kind's natural size [sx, sy, sz] in units, its
default class and what it is; the game's model builders read the same table.
"""

import argparse
import json
import math
import os
import random
import re
import sys

# --------------------------------------------------------------------------- kinds

# The kinds (natural size and size class of each) are read from content/maps/kinds.json, the one
# table of them that the game's model builders read too.
def load_kinds(path):
    """kind: (sx, sy, sz, class, what it is). sx is the width, sz the depth (front to back)."""
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    return {k: (v["size"][0], v["size"][1], v["size"][2], v["class"], v.get("what", "")) for k, v in table.items()}


def read_rules(path):
    """The tornado rules' tables of numbers from the game's header (one brace list a table)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()

    def table(name):
        m = re.search(r"\b%s\[\]\s*=\s*\{([^}]*)\}" % name, text)
        if not m:
            raise SystemExit("%s: no table %s" % (path, name))
        return [float(x.strip().rstrip("f")) for x in m.group(1).split(",")]
    return table


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
KINDS = load_kinds(os.path.join(ROOT, "content", "maps", "kinds.json"))
_RULES = read_rules(os.path.join(ROOT, "match", "player", "TornadoRules.h"))
POINTS = [int(p) for p in _RULES("kClassPoints")]


EDGE = 4.0                       # objects keep this far inside the play area
XMIN, XMAX, ZMIN, ZMAX = -200.0, 200.0, -112.0, 112.0
OX0, OX1, OZ0, OZ1 = XMIN + EDGE, XMAX - EDGE, ZMIN + EDGE, ZMAX - EDGE

# Heights of the flat decor layers (top of the box). Boxes that overlap always differ in height,
# so nothing flickers: areas < patches on them < roads < road markings < sidewalks and docks <
# lots inside blocks < paths on lots < trim lines on docks.
LAYER = {"area": 0.02, "patch": 0.04, "road": 0.06, "mark": 0.075, "walk": 0.1, "dock": 0.1, "lot": 0.12,
         "path": 0.14, "trim": 0.15}

# Decor colours.
C_ASPHALT = (0.33, 0.35, 0.4)
C_COUNTRY = (0.46, 0.46, 0.5)
C_DIRT = (0.78, 0.64, 0.44)
C_WALK = (0.8, 0.8, 0.78)
C_MARK = (0.96, 0.96, 0.92)
C_YELLOW = (0.98, 0.82, 0.2)
C_GRASS = (0.47, 0.78, 0.38)
C_PARK = (0.4, 0.76, 0.36)
C_PLAZA = (0.93, 0.86, 0.72)
C_PAVING = (0.84, 0.8, 0.74)
C_LOT = (0.62, 0.64, 0.67)
C_CONCRETE = (0.76, 0.76, 0.73)
C_SITE = (0.82, 0.68, 0.48)
C_WATER = (0.26, 0.62, 0.92)
C_DEEP = (0.2, 0.52, 0.86)
C_DOCK = (0.72, 0.68, 0.62)
C_PLANK = (0.62, 0.46, 0.3)
C_SAND = (0.95, 0.88, 0.64)
C_RUNWAY = (0.3, 0.31, 0.34)
C_FIELDS = [(0.96, 0.84, 0.38), (0.62, 0.84, 0.32), (0.72, 0.52, 0.3), (0.86, 0.9, 0.42), (0.5, 0.75, 0.3)]

# Main body colours per kind: a bright toy palette, varied a little per object.
PALETTE = {
    "person": [(0.95, 0.3, 0.3), (0.25, 0.5, 0.95), (0.98, 0.8, 0.2), (0.3, 0.8, 0.45), (0.95, 0.55, 0.2),
               (0.65, 0.4, 0.9), (0.95, 0.5, 0.7), (0.2, 0.75, 0.8), (0.95, 0.95, 0.95)],
    "soldier": [(0.36, 0.45, 0.26), (0.42, 0.5, 0.3), (0.3, 0.38, 0.22), (0.55, 0.5, 0.34)],
    "chick": [(1.0, 0.9, 0.3), (1.0, 0.84, 0.22), (0.98, 0.95, 0.55)],
    "cone": [(1.0, 0.5, 0.1), (1.0, 0.42, 0.12)],
    "bench": [(0.72, 0.46, 0.26), (0.3, 0.6, 0.36), (0.25, 0.45, 0.75)],
    "hydrant": [(0.92, 0.16, 0.14), (0.98, 0.8, 0.15)],
    "crate": [(0.78, 0.58, 0.32), (0.68, 0.48, 0.26), (0.86, 0.72, 0.4)],
    "sign": [(0.2, 0.5, 0.95), (0.98, 0.85, 0.2), (0.95, 0.3, 0.25), (0.3, 0.75, 0.4)],
    "car": [(0.92, 0.22, 0.2), (0.2, 0.45, 0.92), (0.98, 0.8, 0.2), (0.25, 0.75, 0.4), (0.96, 0.56, 0.16),
            (0.95, 0.95, 0.95), (0.6, 0.36, 0.86), (0.16, 0.76, 0.8), (0.96, 0.46, 0.66)],
    "taxi": [(1.0, 0.82, 0.1), (0.98, 0.76, 0.12)],
    "jeep": [(0.38, 0.48, 0.28), (0.6, 0.55, 0.36), (0.32, 0.4, 0.26)],
    "tree": [(0.3, 0.72, 0.3), (0.42, 0.8, 0.3), (0.26, 0.62, 0.34), (0.56, 0.82, 0.3), (0.9, 0.6, 0.7)],
    "pine": [(0.16, 0.52, 0.3), (0.2, 0.6, 0.32), (0.14, 0.46, 0.28)],
    "bush": [(0.34, 0.7, 0.3), (0.46, 0.76, 0.32), (0.3, 0.62, 0.36)],
    "cow": [(0.96, 0.96, 0.93), (0.6, 0.38, 0.22), (0.25, 0.24, 0.24), (0.9, 0.78, 0.6)],
    "lamp": [(0.3, 0.33, 0.4), (0.2, 0.5, 0.56), (0.45, 0.4, 0.5)],
    "tractor": [(0.88, 0.16, 0.12), (0.2, 0.62, 0.26), (0.22, 0.42, 0.86), (0.96, 0.7, 0.12)],
    "forklift": [(0.98, 0.78, 0.12), (0.96, 0.5, 0.12)],
    "tank": [(0.38, 0.46, 0.26), (0.6, 0.56, 0.38), (0.34, 0.4, 0.3)],
    "boat": [(0.96, 0.96, 0.96), (0.92, 0.26, 0.22), (0.22, 0.46, 0.9), (0.98, 0.82, 0.2), (0.2, 0.72, 0.6)],
    "house": [(0.96, 0.7, 0.6), (0.98, 0.88, 0.6), (0.7, 0.85, 0.96), (0.75, 0.92, 0.7), (0.95, 0.8, 0.9),
              (0.98, 0.95, 0.85), (0.85, 0.75, 0.96)],
    "kiosk": [(0.95, 0.3, 0.3), (0.25, 0.55, 0.95), (0.98, 0.8, 0.2), (0.3, 0.8, 0.45), (0.95, 0.55, 0.7)],
    "bus": [(0.98, 0.78, 0.16), (0.92, 0.26, 0.22), (0.22, 0.5, 0.92), (0.24, 0.72, 0.42)],
    "barn": [(0.82, 0.2, 0.16), (0.76, 0.3, 0.2), (0.9, 0.36, 0.22)],
    "container": [(0.9, 0.26, 0.2), (0.22, 0.46, 0.86), (0.24, 0.66, 0.38), (0.96, 0.56, 0.14),
                  (0.98, 0.8, 0.2), (0.18, 0.7, 0.74), (0.7, 0.72, 0.75)],
    "radar": [(0.92, 0.92, 0.94), (0.82, 0.85, 0.88)],
    "helicopter": [(0.92, 0.22, 0.2), (0.98, 0.8, 0.2), (0.22, 0.5, 0.92), (0.95, 0.95, 0.95)],
    "pinwheel": [(0.95, 0.95, 0.95)],
    "buoy": [(0.95, 0.3, 0.22), (0.98, 0.76, 0.16)],
    "windmill": [(0.96, 0.92, 0.82), (0.92, 0.62, 0.42), (0.85, 0.85, 0.9)],
    "apartment": [(0.95, 0.6, 0.45), (0.96, 0.85, 0.55), (0.6, 0.8, 0.96), (0.8, 0.95, 0.7), (0.96, 0.7, 0.8),
                  (0.88, 0.88, 0.88)],
    "tower": [(0.55, 0.75, 0.95), (0.95, 0.8, 0.55), (0.7, 0.9, 0.85), (0.9, 0.7, 0.9)],
    "hangar": [(0.62, 0.67, 0.62), (0.56, 0.62, 0.46), (0.76, 0.73, 0.6)],
    "warehouse": [(0.7, 0.76, 0.82), (0.88, 0.6, 0.4), (0.6, 0.76, 0.7), (0.92, 0.86, 0.7)],
    "watertower": [(0.86, 0.86, 0.92), (0.4, 0.72, 0.92), (0.95, 0.52, 0.4)],
    "lighthouse": [(0.95, 0.26, 0.22)],
    "skyscraper": [(0.45, 0.7, 0.96), (0.36, 0.8, 0.86), (0.6, 0.66, 0.96), (0.76, 0.86, 0.96),
                   (0.5, 0.9, 0.76), (0.96, 0.76, 0.5)],
    "stadium": [(0.92, 0.92, 0.96), (0.32, 0.6, 0.96)],
    "crane": [(0.98, 0.76, 0.14), (0.92, 0.36, 0.2), (0.26, 0.5, 0.86)],
}

# Military colours for the base.
OLIVE = [(0.38, 0.46, 0.26), (0.44, 0.5, 0.3), (0.55, 0.52, 0.36)]
BASE_BUILDING = [(0.62, 0.66, 0.52), (0.72, 0.7, 0.58), (0.56, 0.6, 0.5), (0.8, 0.78, 0.66)]

# Default gaps kept around an object of each class.
MARGIN = [0.15, 0.3, 0.8, 1.0, 1.5]


# --------------------------------------------------------------------------- randomness

class Rng:
    """Seeded draws built only on random(), whose sequence Python keeps stable."""

    def __init__(self, seed):
        self._r = random.Random(seed)

    def f(self, a=0.0, b=1.0):
        return a + (b - a) * self._r.random()

    def i(self, a, b):
        """Whole number in a..b, both included."""
        return min(b, a + int(self._r.random() * (b - a + 1)))

    def pick(self, seq):
        return seq[min(len(seq) - 1, int(self._r.random() * len(seq)))]

    def chance(self, p):
        return self._r.random() < p

    def weighted(self, pairs):
        total = sum(w for _, w in pairs)
        r = self._r.random() * total
        for item, w in pairs:
            r -= w
            if r < 0:
                return item
        return pairs[-1][0]


# --------------------------------------------------------------------------- footprints

class Footprint:
    """A rotated rectangle on the ground; `minc` makes it block only objects of that class or above."""

    __slots__ = ("x", "z", "hx", "hz", "ax", "az", "bx", "bz", "ex", "ez", "minc")

    def __init__(self, x, z, sx, sz, rot_deg, minc=0):
        a = math.radians(rot_deg)
        c, s = math.cos(a), math.sin(a)
        self.x, self.z = x, z
        self.hx, self.hz = sx / 2.0, sz / 2.0
        self.ax, self.az = c, -s           # local x axis on the ground
        self.bx, self.bz = s, c            # local z axis (the front)
        self.ex = abs(c) * self.hx + abs(s) * self.hz
        self.ez = abs(s) * self.hx + abs(c) * self.hz
        self.minc = minc

    def overlaps(self, o, gap):
        dx, dz = o.x - self.x, o.z - self.z
        for nx, nz in ((self.ax, self.az), (self.bx, self.bz), (o.ax, o.az), (o.bx, o.bz)):
            d = abs(dx * nx + dz * nz)
            ra = self.hx * abs(self.ax * nx + self.az * nz) + self.hz * abs(self.bx * nx + self.bz * nz)
            rb = o.hx * abs(o.ax * nx + o.az * nz) + o.hz * abs(o.bx * nx + o.bz * nz)
            if d >= ra + rb + gap:
                return False
        return True

    def distance_to(self, px, pz):
        """Distance from a point to the rectangle (0 inside)."""
        dx, dz = px - self.x, pz - self.z
        u = dx * self.ax + dz * self.az
        v = dx * self.bx + dz * self.bz
        cu = max(0.0, abs(u) - self.hx)
        cv = max(0.0, abs(v) - self.hz)
        return math.hypot(cu, cv)

    def inside(self, x0, x1, z0, z1):
        return self.x - self.ex >= x0 and self.x + self.ex <= x1 and self.z - self.ez >= z0 and self.z + self.ez <= z1


class Index:
    """Uniform grid of footprints for overlap queries."""

    def __init__(self, cell=8.0):
        self.cell = cell
        self.cells = {}

    def _keys(self, x0, x1, z0, z1):
        c = self.cell
        for i in range(int(math.floor(x0 / c)), int(math.floor(x1 / c)) + 1):
            for j in range(int(math.floor(z0 / c)), int(math.floor(z1 / c)) + 1):
                yield (i, j)

    def add(self, fp):
        for k in self._keys(fp.x - fp.ex, fp.x + fp.ex, fp.z - fp.ez, fp.z + fp.ez):
            self.cells.setdefault(k, []).append(fp)

    def hits(self, fp, gap, cls):
        seen = set()
        for k in self._keys(fp.x - fp.ex - gap, fp.x + fp.ex + gap, fp.z - fp.ez - gap, fp.z + fp.ez + gap):
            for o in self.cells.get(k, ()):
                if id(o) in seen:
                    continue
                seen.add(id(o))
                if cls >= o.minc and fp.overlaps(o, gap):
                    return True
        return False


# --------------------------------------------------------------------------- the map

def heading(dx, dz):
    """rotY that makes an object's front point along (dx, dz)."""
    return math.degrees(math.atan2(dx, dz)) % 360.0


FACING = {"N": 0.0, "E": 90.0, "S": 180.0, "W": 270.0}


class Map:
    def __init__(self, name, title, ground, seed):
        self.name, self.title, self.ground = name, title, ground
        self.rng = Rng(seed)
        self.decor, self.objects, self.spawn = [], [], []
        self.index = Index()
        self.footprints = []          # (object, footprint) for the checks and the bot

    # ---- decor
    def box(self, x0, x1, z0, z1, layer, color, rot=0.0):
        x0, x1 = max(x0, XMIN), min(x1, XMAX)
        z0, z1 = max(z0, ZMIN), min(z1, ZMAX)
        if x1 - x0 < 0.05 or z1 - z0 < 0.05:
            return
        self.box_c((x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, layer, color, rot)

    def box_c(self, cx, cz, sx, sz, layer, color, rot=0.0):
        h = LAYER[layer]
        self.decor.append({"shape": "box", "pos": [r2(cx), r3(h / 2), r2(cz)], "size": [r2(sx), r3(h), r2(sz)],
                           "rotY": r1(rot % 360.0), "color": [r3(c) for c in color]})

    # ---- keep-out zones
    def zone(self, x0, x1, z0, z1, minc=0):
        self.index.add(Footprint((x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, 0.0, minc))

    def corridor(self, pts, width, closed=True):
        """Keeps a mover's loop clear of everything placed after it."""
        n = len(pts)
        for k in range(n if closed else n - 1):
            (x0, z0), (x1, z1) = pts[k], pts[(k + 1) % n]
            length = math.hypot(x1 - x0, z1 - z0)
            self.index.add(Footprint((x0 + x1) / 2, (z0 + z1) / 2, width, length + width, heading(x1 - x0, z1 - z0)))

    def add_spawn(self, x, z, clear=6.0, no_buildings=12.0):
        self.spawn.append([r2(x), 0, r2(z)])
        self.zone(x - clear, x + clear, z - clear, z + clear)
        self.zone(x - no_buildings, x + no_buildings, z - no_buildings, z + no_buildings, minc=2)

    # ---- objects
    def put(self, kind, x, z, rot=0.0, scale=1.0, color=None, tag="Untagged", route=None, speed=None,
            cls=None, gap=None, within=None, palette=None):
        sx, _, sz, kcls, _ = KINDS[kind]
        cls = kcls if cls is None else cls
        gap = MARGIN[cls] if gap is None else gap
        fp = Footprint(x, z, sx * scale, sz * scale, rot)
        if not fp.inside(OX0, OX1, OZ0, OZ1):
            return False
        if within is not None and not fp.inside(*within):
            return False
        if self.index.hits(fp, gap, cls):
            return False
        if color is None:
            color = self.color(palette or PALETTE[kind])
        obj = {"kind": kind, "class": cls, "pos": [r2(x), 0, r2(z)], "rotY": r1(rot % 360.0),
               "scale": r2(scale), "color": [r3(c) for c in color], "tag": tag}
        if route is not None:
            obj["route"] = [[r2(px), 0, r2(pz)] for px, pz in route]
            obj["speed"] = r2(speed)
        self.index.add(fp)
        self.objects.append(obj)
        self.footprints.append((obj, fp))
        return True

    def color(self, palette):
        base = self.rng.pick(palette)
        return tuple(min(1.0, max(0.0, c + self.rng.f(-0.04, 0.04))) for c in base)

    # ---- placement helpers
    def scatter(self, specs, rect, n, rot=None, tries=10):
        """Places up to n objects drawn from specs [(kind, weight, options)] at free spots in rect."""
        x0, x1, z0, z1 = rect
        if x1 <= x0 or z1 <= z0:
            return 0
        placed = attempts = 0
        while placed < n and attempts < n * tries:
            attempts += 1
            kind, opts = self.rng.weighted([((k, o), w) for k, w, o in specs])
            opts = dict(opts)
            scale = opts.pop("scale", 1.0)
            if isinstance(scale, tuple):
                scale = self.rng.f(*scale)
            r = self.rng.f(0, 360) if rot is None else (rot() if callable(rot) else rot)
            if self.put(kind, self.rng.f(x0, x1), self.rng.f(z0, z1), r, scale, within=rect, **opts):
                placed += 1
        return placed

    def along(self, kind, p0, p1, spacing, rot, jitter=0.0, prob=1.0, scale=1.0, **opts):
        """Places objects at even steps along a segment, skipping some at random."""
        dx, dz = p1[0] - p0[0], p1[1] - p0[1]
        length = math.hypot(dx, dz)
        if length < 1e-6:
            return 0
        n = int(length // spacing) + 1
        start = (length - (n - 1) * spacing) / 2
        placed = 0
        for k in range(n):
            if not self.rng.chance(prob):
                continue
            t = (start + k * spacing + self.rng.f(-jitter, jitter)) / length
            s = self.rng.f(*scale) if isinstance(scale, tuple) else scale
            if self.put(kind, p0[0] + dx * t, p0[1] + dz * t, rot, s, **opts):
                placed += 1
        return placed

    def lots(self, rect, w, d, gap):
        """Lot rectangles of w x d laid out in rows inside rect, centred."""
        x0, x1, z0, z1 = rect
        nx = int((x1 - x0 + gap) // (w + gap))
        nz = int((z1 - z0 + gap) // (d + gap))
        if nx <= 0 or nz <= 0:
            return []
        ox = x0 + (x1 - x0 - (nx * w + (nx - 1) * gap)) / 2
        oz = z0 + (z1 - z0 - (nz * d + (nz - 1) * gap)) / 2
        out = []
        for j in range(nz):
            for i in range(nx):
                lx = ox + i * (w + gap)
                lz = oz + j * (d + gap)
                out.append((lx, lx + w, lz, lz + d))
        return out

    # ---- movers
    def loop_movers(self, pts, specs, count, speed, tag="SplineMove", offset=None):
        """Spreads count movers evenly over a closed loop; each route starts at its mover."""
        seg = []
        total = 0.0
        n = len(pts)
        for k in range(n):
            a, b = pts[k], pts[(k + 1) % n]
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            seg.append((a, b, length, total))
            total += length
        placed = 0
        base = self.rng.f(0, total) if offset is None else offset
        for c in range(count):
            kind, opts = self.rng.weighted([((k, o), w) for k, w, o in specs])
            for nudge in (0.0, 4.0, -4.0, 8.0, -8.0, 12.0):
                at = (base + c * total / count + nudge) % total
                for k, (a, b, length, start) in enumerate(seg):
                    if start <= at < start + length or k == n - 1:
                        t = (at - start) / length if length else 0.0
                        px, pz = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
                        route = [(px, pz)] + [pts[(k + 1 + m) % n] for m in range(n)]
                        if math.hypot(route[-1][0] - px, route[-1][1] - pz) < 0.05:
                            route.pop()
                        rot = heading(b[0] - a[0], b[1] - a[1])
                        break
                if self.put(kind, px, pz, rot, tag=tag, route=route, speed=speed, **opts):
                    placed += 1
                    break
        return placed

    # ---- output
    def write(self, path):
        def rows(items):
            return ",\n".join("    " + json.dumps(o, ensure_ascii=False, separators=(", ", ": ")) for o in items)
        text = "{\n"
        text += '  "name": %s,\n' % json.dumps(self.name)
        text += '  "title": %s,\n' % json.dumps(self.title, ensure_ascii=False)
        text += '  "ground": %s,\n' % json.dumps([r3(c) for c in self.ground])
        text += '  "decor": [\n%s\n  ],\n' % rows(self.decor)
        text += '  "objects": [\n%s\n  ],\n' % rows(self.objects)
        text += '  "spawn": %s\n' % json.dumps(self.spawn)
        text += "}\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return len(text.encode("utf-8"))


def r1(v):
    return round(v + 0.0, 1)


def r2(v):
    return round(v + 0.0, 2)


def r3(v):
    return round(v + 0.0, 3)


def rect_loop(x0, x1, z0, z1, lane=2.0, cut=3.0):
    """Clockwise loop (seen from above, north up) in the right-hand lane around a rectangle of
    road centre lines, with its corners cut."""
    a0, a1, b0, b1 = x0 + lane, x1 - lane, z0 + lane, z1 - lane
    corners = [(a0, b1), (a1, b1), (a1, b0), (a0, b0)]
    return cut_corners(corners, cut)


def cut_corners(corners, cut):
    """The closed polygon with each corner replaced by two points `cut` units along its edges."""
    pts = []
    n = len(corners)
    for k in range(n):
        p, prev, nxt = corners[k], corners[k - 1], corners[(k + 1) % n]
        for q in (prev, nxt):
            dx, dz = q[0] - p[0], q[1] - p[1]
            length = math.hypot(dx, dz)
            c = min(cut, length / 3)
            pts.append((p[0] + dx / length * c, p[1] + dz / length * c))
    return pts


def shrink(rect, d):
    x0, x1, z0, z1 = rect
    return (x0 + d, x1 - d, z0 + d, z1 - d)


# --------------------------------------------------------------------------- street grids

class Block:
    def __init__(self, i, j, outer, roads, walk):
        self.i, self.j = i, j
        self.outer = outer                      # between the road edges (or the map edge)
        self.roads = roads                      # sides with a road: subset of "NESW"
        x0, x1, z0, z1 = outer
        self.inner = (x0 + (walk if "W" in roads else 0), x1 - (walk if "E" in roads else 0),
                      z0 + (walk if "S" in roads else 0), z1 - (walk if "N" in roads else 0))
        self.place = (max(self.inner[0], OX0), min(self.inner[1], OX1),
                      max(self.inner[2], OZ0), min(self.inner[3], OZ1))
        # Sidewalk strips: (rect, curb side, curb coordinate)
        self.walks = []
        if walk > 0:
            if "S" in roads:
                self.walks.append(((x0, x1, z0, z0 + walk), "S", z0))
            if "N" in roads:
                self.walks.append(((x0, x1, z1 - walk, z1), "N", z1))
            if "W" in roads:
                self.walks.append(((x0, x0 + walk, z0, z1), "W", x0))
            if "E" in roads:
                self.walks.append(((x1 - walk, x1, z0, z1), "E", x1))

    def centre(self):
        x0, x1, z0, z1 = self.inner
        return ((x0 + x1) / 2, (z0 + z1) / 2)

    def facing(self, x, z):
        """Which road side of the block is nearest to (x, z), as a rotY."""
        x0, x1, z0, z1 = self.inner
        best, rot = None, 0.0
        for side, d in (("N", z1 - z), ("S", z - z0), ("E", x1 - x), ("W", x - x0)):
            if side in self.roads and (best is None or d < best):
                best, rot = d, FACING[side]
        return rot


class Streets:
    """A grid of straight two-lane streets with parking strips and sidewalks."""

    def __init__(self, m, xs, zs, width=11.0, walk=3.5, x_span=None, z_span=None,
                 road_color=C_ASPHALT, walk_color=C_WALK, marks=True, bounds=(XMIN, XMAX, ZMIN, ZMAX)):
        self.m, self.xs, self.zs, self.w, self.walk = m, xs, zs, width, walk
        self.x_span = x_span or {}            # x of a north-south road: (z0, z1) it runs over
        self.z_span = z_span or {}            # z of an east-west road: (x0, x1)
        h = width / 2
        for x in xs:
            z0, z1 = self.x_span.get(x, (ZMIN, ZMAX))
            m.box(x - h, x + h, z0, z1, "road", road_color)
        for z in zs:
            x0, x1 = self.z_span.get(z, (XMIN, XMAX))
            m.box(x0, x1, z - h, z + h, "road", road_color)
        if marks:
            self._marks()
        self.blocks = {}
        ex = [bounds[0]] + list(xs) + [bounds[1]]
        ez = [bounds[2]] + list(zs) + [bounds[3]]
        for i in range(len(ex) - 1):
            for j in range(len(ez) - 1):
                roads = ""
                x0, x1, z0, z1 = ex[i], ex[i + 1], ez[j], ez[j + 1]
                cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
                if i > 0 and self._x_road_at(ex[i], cz):
                    roads += "W"
                    x0 += h
                if i + 1 < len(ex) - 1 and self._x_road_at(ex[i + 1], cz):
                    roads += "E"
                    x1 -= h
                if j > 0 and self._z_road_at(ez[j], cx):
                    roads += "S"
                    z0 += h
                if j + 1 < len(ez) - 1 and self._z_road_at(ez[j + 1], cx):
                    roads += "N"
                    z1 -= h
                b = Block(i, j, (x0, x1, z0, z1), roads, walk)
                self.blocks[(i, j)] = b
                if walk > 0 and roads:
                    m.box(x0, x1, z0, z1, "walk", walk_color)

    def _x_road_at(self, x, z):
        z0, z1 = self.x_span.get(x, (ZMIN, ZMAX))
        return z0 <= z <= z1

    def _z_road_at(self, z, x):
        x0, x1 = self.z_span.get(z, (XMIN, XMAX))
        return x0 <= x <= x1

    def _marks(self):
        m, h = self.m, self.w / 2
        for x in self.xs:
            z0, z1 = self.x_span.get(x, (ZMIN, ZMAX))
            z = z0 + 2
            while z + 3.5 < z1:
                if all(abs(z + 1.75 - zz) > h + 1 for zz in self.zs):
                    m.box(x - 0.15, x + 0.15, z, z + 3.5, "mark", C_YELLOW)
                z += 8
        for zc in self.zs:
            x0, x1 = self.z_span.get(zc, (XMIN, XMAX))
            x = x0 + 2
            while x + 3.5 < x1:
                if all(abs(x + 1.75 - xx) > h + 1 for xx in self.xs):
                    m.box(x, x + 3.5, zc - 0.15, zc + 0.15, "mark", C_YELLOW)
                x += 8

    def segments(self):
        """Street stretches between crossings: (axis, centre line, a0, a1)."""
        h = self.w / 2
        out = []
        for x in self.xs:
            z0, z1 = self.x_span.get(x, (ZMIN, ZMAX))
            cuts = [z0] + [z for z in self.zs if z0 < z < z1 and self._z_road_at(z, x)] + [z1]
            for a, b in zip(cuts, cuts[1:]):
                out.append(("x", x, a + (h if a != z0 or a in self.zs else 0), b - (h if b != z1 or b in self.zs else 0)))
        for z in self.zs:
            x0, x1 = self.z_span.get(z, (XMIN, XMAX))
            cuts = [x0] + [x for x in self.xs if x0 < x < x1 and self._x_road_at(x, z)] + [x1]
            for a, b in zip(cuts, cuts[1:]):
                out.append(("z", z, a + (h if a != x0 or a in self.xs else 0), b - (h if b != x1 or b in self.xs else 0)))
        return out

    def park_cars(self, prob, specs, clear=3.0, offset=4.5):
        """Cars parked nose to tail in the kerb strips, facing the way traffic goes on that side."""
        m = self.m
        placed = 0
        for axis, c, a0, a1 in self.segments():
            for side in (1, -1):
                if axis == "x":
                    rot = 0.0 if side > 0 else 180.0
                else:
                    rot = 270.0 if side > 0 else 90.0
                a = a0 + clear + 2.5
                while a < a1 - clear - 2.5:
                    if m.rng.chance(prob):
                        kind, opts = m.rng.weighted([((k, o), w) for k, w, o in specs])
                        x, z = (c + side * offset, a) if axis == "x" else (a, c + side * offset)
                        if m.put(kind, x, z, rot, gap=0.2, **opts):
                            placed += 1
                    a += 5.4
        return placed

    def keep_lanes_clear(self, half=3.3):
        """Reserves the driving lanes of every street; call once the route movers stand on them."""
        for x in self.xs:
            z0, z1 = self.x_span.get(x, (ZMIN, ZMAX))
            self.m.zone(x - half, x + half, z0, z1)
        for z in self.zs:
            x0, x1 = self.z_span.get(z, (XMIN, XMAX))
            self.m.zone(x0, x1, z - half, z + half)

    def merge(self, keys):
        """Joins neighbouring blocks that no street separates into one block."""
        blocks = [self.blocks.pop(k) for k in keys]
        outer = (min(b.outer[0] for b in blocks), max(b.outer[1] for b in blocks),
                 min(b.outer[2] for b in blocks), max(b.outer[3] for b in blocks))
        roads = "".join(sorted(set("".join(b.roads for b in blocks))))
        b = Block(blocks[0].i, blocks[0].j, outer, roads, self.walk)
        self.blocks[keys[0]] = b
        return b

    def furnish_walks(self, block, tree_step=11.0, lamp_step=22.0, people=0.05, hydrant_step=60.0,
                      bench_step=55.0, sign_step=80.0):
        """Trees and lamps along the kerb, hydrants, benches, signs, and people on the sidewalk."""
        m = self.m
        for rect, side, curb in block.walks:
            x0, x1, z0, z1 = rect
            horizontal = side in "NS"
            inward = -1 if side in "NE" else 1          # from the kerb into the block
            toward_road = FACING[side]
            a0, a1 = (x0, x1) if horizontal else (z0, z1)
            a0 += 3.5
            a1 -= 3.5

            def at(a, d):
                return (a, curb + inward * d) if horizontal else (curb + inward * d, a)

            if tree_step:
                a = a0 + m.rng.f(0, tree_step / 2)
                while a < a1:
                    x, z = at(a, 1.55)
                    m.put(m.rng.pick(["tree", "tree", "tree", "bush"]), x, z, m.rng.f(0, 360),
                          m.rng.f(0.85, 1.05), gap=0.2)
                    a += tree_step * m.rng.f(0.85, 1.15)
            if lamp_step:
                a = a0 + m.rng.f(0, lamp_step / 2)
                while a < a1:
                    x, z = at(a, 0.9)
                    m.put("lamp", x, z, toward_road, gap=0.2)
                    a += lamp_step
            length = max(0.0, a1 - a0)
            for kind, step, d in (("hydrant", hydrant_step, 0.45), ("bench", bench_step, 2.9),
                                  ("sign", sign_step, 0.35)):
                if step:
                    for _ in range(int(length / step + m.rng.f())):
                        x, z = at(m.rng.f(a0, a1), d)
                        m.put(kind, x, z, 0.0 if kind == "hydrant" else toward_road, gap=0.2)
            area = (x1 - x0) * (z1 - z0)
            m.scatter([("person", 1, {})], rect, int(area * people + m.rng.f()))


# --------------------------------------------------------------------------- block fillers

def any_rot(m):
    return lambda: m.rng.pick([0.0, 90.0, 180.0, 270.0])


def fill_houses(m, b, rect=None, lot=6.6, gap=1.2, prob=0.92, palette=None, yard=0.015, flats=0):
    """A grid of houses facing the nearest street, with gardens in the gaps; `flats` apartment
    blocks stand at the block's corners first."""
    rect = rect or b.place
    n = 0
    x0, x1, z0, z1 = rect
    for k in range(flats):
        ax = x0 + 6.2 if k % 2 == 0 else x1 - 6.2
        az = z1 - 6.2 if k < 2 else z0 + 6.2
        m.put("apartment", ax, az, b.facing(ax, az), m.rng.f(0.86, 0.95))
    for lx0, lx1, lz0, lz1 in m.lots(rect, lot, lot, gap):
        cx, cz = (lx0 + lx1) / 2, (lz0 + lz1) / 2
        if m.rng.chance(prob):
            if m.put("house", cx, cz, b.facing(cx, cz), m.rng.f(0.88, 1.0), palette=palette):
                n += 1
        else:
            m.scatter([("tree", 2, {}), ("bush", 2, {}), ("bench", 1, {})], (lx0, lx1, lz0, lz1), 2)
    area = (rect[1] - rect[0]) * (rect[3] - rect[2])
    m.scatter([("bush", 2, {}), ("person", 5, {}), ("bench", 0.5, {}), ("hydrant", 0.3, {})], rect, int(area * yard))
    return n


def fill_midrise(m, b, tall=0.35, lot=12.0, gap=1.0, keep=0.88, clutter=20):
    """Apartment blocks and towers on a grid of lots; now and then a house and a shop instead."""
    r = b.place
    for lx0, lx1, lz0, lz1 in m.lots(r, lot, lot, gap):
        cx, cz = (lx0 + lx1) / 2, (lz0 + lz1) / 2
        face = b.facing(cx, cz)
        if m.rng.chance(keep):
            if m.rng.chance(tall):
                m.put("tower", cx, cz, face, m.rng.f(0.9, 1.0))
            else:
                m.put("apartment", cx, cz, face, m.rng.f(0.86, 0.95))
        else:
            m.put("house", cx - 3.0, cz, face, 0.9)
            m.put("kiosk", cx + 3.2, cz, face, 0.9)
    m.scatter([("bush", 2, {}), ("tree", 1, {}), ("bench", 1, {}), ("person", 6, {}), ("hydrant", 0.5, {})],
              r, clutter)


def fill_cbd(m, b, layout, landmark=False):
    x0, x1, z0, z1 = b.place
    cx, cz = b.centre()
    m.box(x0, x1, z0, z1, "lot", C_PAVING)
    if layout == "twin":
        s = m.rng.f(0.86, 0.88)
        half = 10 * s
        for sgn in (-1, 1):
            m.put("skyscraper", cx + sgn * (half + 0.9), z1 - half - 0.3, 0.0, s)
        m.along("kiosk", (x0 + 4, z0 + 2.4), (x1 - 4, z0 + 2.4), 7.5, 180.0, prob=0.7, scale=0.9)
    elif layout == "one":
        s = 1.1 if landmark else m.rng.f(1.0, 1.06)
        half = 10 * s
        m.put("skyscraper", x0 + half + 0.5, cz, 90.0, s, tag="StaticSelf" if landmark else "Untagged",
              color=(0.3, 0.62, 0.98) if landmark else None)
        for sgn in (-1, 1):
            m.put("tower", x1 - 6.0, cz + sgn * 6.8, 270.0, m.rng.f(0.95, 1.0))
    elif layout == "mixed":
        s = m.rng.f(0.95, 1.0)
        half = 10 * s
        m.put("skyscraper", x1 - half - 0.5, z1 - half - 0.5, 0.0, s)
        m.put("apartment", x0 + 6.5, z1 - 6.5, 0.0, 0.92)
        m.put("tower", x0 + 6.0, z0 + 6.0, 180.0, 0.95)
        m.put("kiosk", x1 - 8, z0 + 2.6, 180.0, 0.9)
        m.put("kiosk", x1 - 15, z0 + 2.6, 180.0, 0.9)
    m.scatter([("bench", 2, {}), ("tree", 2, {}), ("bush", 1, {}), ("person", 8, {}), ("sign", 1, {}),
               ("taxi", 1, {})], b.place, 22)


def fill_park(m, b, monument=None):
    x0, x1, z0, z1 = b.place
    cx, cz = b.centre()
    m.box(x0, x1, z0, z1, "lot", C_PARK)
    m.box(cx - 1.5, cx + 1.5, z0, z1, "path", C_PLAZA)
    m.box(x0, x1, cz - 1.5, cz + 1.5, "path", C_PLAZA)
    if monument:
        m.put(monument[0], cx, cz, 180.0, monument[1], tag="StaticSelf", color=monument[2])
    quads = [(x0, cx - 2, z0, cz - 2), (cx + 2, x1, z0, cz - 2), (x0, cx - 2, cz + 2, z1), (cx + 2, x1, cz + 2, z1)]
    for q in quads:
        m.scatter([("kiosk", 1, {})], shrink(q, 1), 1)
        m.scatter([("tree", 5, {}), ("pine", 1, {}), ("bush", 3, {})], q, 9)
        m.scatter([("person", 6, {}), ("bench", 2, {}), ("sign", 0.5, {})], q, 16)
    m.scatter([("person", 1, {})], (cx - 1.5, cx + 1.5, z0, z1), 6)
    m.scatter([("person", 1, {})], (x0, x1, cz - 1.5, cz + 1.5), 6)


def fill_plaza(m, b, spawns, people=70):
    x0, x1, z0, z1 = b.place
    m.box(x0, x1, z0, z1, "lot", C_PLAZA)
    for sx, sz in spawns:
        m.add_spawn(sx, sz)
    # stalls along the north and south edges, lamps and benches round it, people everywhere else
    m.along("kiosk", (x0 + 5, z1 - 2.8), (x1 - 5, z1 - 2.8), 7.5, 180.0, prob=0.9, scale=0.9)
    m.along("kiosk", (x0 + 5, z0 + 2.8), (x1 - 5, z0 + 2.8), 7.5, 0.0, prob=0.7, scale=0.9)
    m.along("lamp", (x0 + 1, z0 + 8), (x0 + 1, z1 - 8), 8.0, 90.0)
    m.along("lamp", (x1 - 1, z0 + 8), (x1 - 1, z1 - 8), 8.0, 270.0)
    m.scatter([("bench", 2, {}), ("bush", 1, {}), ("tree", 1, {}), ("sign", 1, {}), ("hydrant", 1, {}),
               ("cone", 1, {})], b.place, 18)
    m.scatter([("person", 1, {})], b.place, people)


def fill_site(m, b, forklift=True):
    """A building site: a crane, a tower going up, site cabins, cones and crates."""
    x0, x1, z0, z1 = b.place
    m.box(x0, x1, z0, z1, "lot", C_SITE)
    m.put("crane", x0 + 9, (z0 + z1) / 2, 0.0, 1.0)
    m.put("tower", x1 - 6.5, z1 - 6.5, 180.0, 0.9, color=(0.72, 0.72, 0.74))
    if forklift:
        loop = cut_corners([(x0 + 19, z1 - 3), (x1 - 15, z1 - 3), (x1 - 15, z0 + 3), (x0 + 19, z0 + 3)], 2.0)
        m.loop_movers(loop, [("forklift", 1, {})], 2, 2.5, tag="SelfSplineMove")
        m.corridor(loop, 3.2)
    m.scatter([("container", 1, {"palette": [(0.96, 0.56, 0.14), (0.7, 0.72, 0.75)]})], b.place, 4,
              rot=lambda: m.rng.pick([0.0, 90.0]))
    m.scatter([("cone", 5, {}), ("crate", 4, {}), ("sign", 1, {}), ("person", 3, {})], b.place, 45)


def fill_stadium(m, b):
    x0, x1, z0, z1 = b.place
    cx, cz = b.centre()
    m.box(x0, x1, z0, z1, "lot", C_LOT)
    m.put("stadium", cx, cz, 0.0, 0.98, color=(0.92, 0.92, 0.96))
    for strip in ((x0, cx - 15.6, z0, z1), (cx + 15.6, x1, z0, z1)):
        sx0, sx1, sz0, sz1 = strip
        xm = (sx0 + sx1) / 2
        m.along("car", (xm, sz0 + 2.5), (xm, sz1 - 2.5), 3.0, 90.0, prob=0.6, gap=0.2)
        m.scatter([("person", 1, {})], strip, 10)
    m.scatter([("person", 1, {}), ("cone", 0.2, {})], (x0, x1, z0, z1), 25)


def fill_bus_depot(m, b):
    """The bus depot: buses parked in bays, a yard jeep doing its rounds, a ticket kiosk, passengers."""
    x0, x1, z0, z1 = b.place
    m.box(x0, x1, z0, z1, "lot", C_LOT)
    lane = cut_corners([(x0 + 2, z1 - 2), (x1 - 2, z1 - 2), (x1 - 2, z0 + 2), (x0 + 2, z0 + 2)], 2.5)
    m.loop_movers(lane, [("jeep", 1, {"color": (0.96, 0.56, 0.14)})], 1, 3.0, tag="SelfSplineMove")
    m.corridor(lane, 3.2)
    for lx0, lx1, lz0, lz1 in m.lots((x0 + 4, x1 - 4, z0 + 4, z1 - 9), 3.2, 9.6, 1.0):
        if m.rng.chance(0.9):
            m.put("bus", (lx0 + lx1) / 2, (lz0 + lz1) / 2, 0.0, gap=0.3)
    m.along("kiosk", (x0 + 8, z1 - 6.2), (x1 - 8, z1 - 6.2), 7.0, 180.0, prob=0.8, scale=0.85)
    m.scatter([("person", 4, {}), ("bench", 1, {}), ("sign", 0.5, {}), ("cone", 0.5, {})], b.place, 35)


# --------------------------------------------------------------------------- map 1: downtown

def route_sweep(m, gap=1.0):
    """Footprints swept by every mover along its route (grown by gap): what extras keep off."""
    idx = Index(cell=10.0)
    for obj in m.objects:
        route = obj.get("route")
        if not route:
            continue
        sx, _, sz = KINDS[obj["kind"]][:3]
        sc = obj["scale"]
        pts = [(p[0], p[2]) for p in route]
        for k in range(len(pts)):
            (x0, z0), (x1, z1) = pts[k], pts[(k + 1) % len(pts)]
            length = math.hypot(x1 - x0, z1 - z0)
            rot = heading(x1 - x0, z1 - z0) if length > 1e-6 else 0.0
            for step in range(0, int(length) + 1):
                t = step / length if length > 1e-6 else 0.0
                idx.add(Footprint(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, sx * sc + 2 * gap, sz * sc + 2 * gap, rot))
    return idx


def extras(m, kind, rect, n, rot=0.0, step=3.0, clear=None, **opts):
    """Places up to n objects of kind at free grid spots of rect, off every route, in a seeded
    order; placed last, so the rest of the map does not move. Returns how many it placed."""
    clear = clear or route_sweep(m)
    sx, _, sz = KINDS[kind][:3]
    x0, x1, z0, z1 = rect
    spots = [(x0 + i * step, z0 + j * step) for i in range(int((x1 - x0) / step) + 1)
             for j in range(int((z1 - z0) / step) + 1)]
    for i in range(len(spots) - 1, 0, -1):
        j = m.rng.i(0, i)
        spots[i], spots[j] = spots[j], spots[i]
    placed = 0
    for x, z in spots:
        if placed >= n:
            break
        if clear.hits(Footprint(x, z, sx, sz, rot), 0.0, 4):
            continue
        if m.put(kind, x, z, rot, **opts):
            placed += 1
    return placed


def more_helicopters(m, total, areas, clear, **opts):
    """Tops the map up to `total` helicopters from areas [(rect, rot)], tried in turn. Called last
    in a map, so what the map had before stays where it was."""
    have = sum(1 for o in m.objects if o["kind"] == "helicopter")
    for rect, rot in areas:
        if have >= total:
            break
        have += extras(m, "helicopter", rect, total - have, rot=rot, clear=clear, **opts)
    return have


def downtown():
    m = Map("downtown", "繁华都市", (0.5, 0.76, 0.4), 20240101)
    xs = [-140.0, -84.0, -28.0, 28.0, 84.0, 140.0]
    zs = [-72.0, -24.0, 24.0, 72.0]
    st = Streets(m, xs, zs)
    B = st.blocks

    # Traffic first: clockwise loops round single blocks never share a lane.
    cars = [("car", 6, {}), ("taxi", 3, {}), ("bus", 2, {})]
    for i, j, n, v in ((1, 1, 5, 6.0), (1, 2, 5, 5.0), (1, 3, 5, 7.0), (2, 1, 4, 6.0), (3, 1, 4, 5.0),
                       (4, 1, 4, 7.0), (2, 2, 4, 5.0), (3, 2, 4, 8.0), (4, 2, 4, 6.0), (2, 3, 4, 7.0),
                       (3, 3, 4, 6.0), (4, 3, 4, 5.0), (5, 1, 5, 6.0), (5, 2, 5, 7.0), (5, 3, 5, 5.0)):
        m.loop_movers(rect_loop(xs[i - 1], xs[i], zs[j - 1], zs[j]), cars, n, v)
    st.keep_lanes_clear()

    layout = {
        (0, 0): "houses", (0, 1): "houses", (0, 2): "houses", (0, 3): "houses", (0, 4): "houses",
        (6, 0): "houses", (6, 1): "houses", (6, 2): "houses", (6, 3): "houses", (6, 4): "houses",
        (1, 0): "mid", (3, 0): "mid", (5, 0): "mid", (2, 0): "site", (4, 0): "depot",
        (1, 1): "park", (3, 1): "plaza", (2, 1): "cbd-mixed", (4, 1): "cbd-mixed",
        (1, 2): "cbd-mixed", (2, 2): "cbd-twin", (3, 2): "cbd-landmark", (4, 2): "cbd-twin", (5, 2): "stadium",
        (1, 3): "mid", (2, 3): "cbd-one", (3, 3): "cbd-twin", (4, 3): "cbd-one", (5, 3): "mid",
        (5, 1): "mid", (1, 4): "mid", (2, 4): "mid", (3, 4): "cbd-twin", (4, 4): "mid", (5, 4): "mid",
    }
    pcx, pcz = B[(3, 1)].centre()
    spawns = [(pcx - 12, pcz + 6), (pcx + 12, pcz + 6), (pcx, pcz - 1), (pcx - 12, pcz - 8), (pcx + 12, pcz - 8)]
    order = sorted(layout, key=lambda k: ("plaza", "stadium", "site", "depot", "cbd", "park", "mid", "houses").index(
        layout[k].split("-")[0]))
    for key in order:
        kind, b = layout[key], B[key]
        if kind == "plaza":
            fill_plaza(m, b, spawns)
        elif kind == "stadium":
            fill_stadium(m, b)
        elif kind == "site":
            fill_site(m, b)
        elif kind == "depot":
            fill_bus_depot(m, b)
        elif kind == "cbd-landmark":
            fill_cbd(m, b, "one", landmark=True)
        elif kind.startswith("cbd"):
            fill_cbd(m, b, kind.split("-")[1])
        elif kind == "park":
            fill_park(m, b, monument=("tower", 0.8, (0.98, 0.84, 0.3)))
        elif kind == "mid":
            m.box(*b.place, "lot", C_PAVING)
            fill_midrise(m, b, tall=0.3 if b.j in (1, 2, 3) else 0.15)
        elif kind == "houses":
            m.box(*b.place, "lot", C_GRASS)
            fill_houses(m, b, flats=1)
    st.park_cars(0.22, [("car", 8, {}), ("taxi", 2, {})])
    for b in B.values():
        st.furnish_walks(b, tree_step=19.0, lamp_step=26.0, people=0.024, bench_step=90.0)
    # A helicopter or two resting in the open, pinwheels in the yards and parks.
    clear = route_sweep(m)
    extras(m, "helicopter", (-190.0, 190.0, -105.0, 105.0), 3, rot=90.0, clear=clear)
    extras(m, "pinwheel", (-190.0, 190.0, -105.0, 105.0), 16, clear=clear)
    # A couple more on the building sites and depots (closer to their neighbours).
    more_helicopters(m, 3, [((-190.0, 190.0, -105.0, 105.0), 0.0), ((-190.0, 190.0, -105.0, 105.0), 45.0)],
                     clear, gap=0.4)
    return m


# --------------------------------------------------------------------------- map 2: farm village

def field(m, rect, rows_along_x=True, color=None, tractors=1, speed=3.0):
    """A crop field drawn as stripes, with tractors working their own loop round it."""
    x0, x1, z0, z1 = rect
    base = color or m.rng.pick(C_FIELDS)
    m.box(x0, x1, z0, z1, "area", base)
    dark = tuple(c * 0.88 for c in base)
    if rows_along_x:
        z = z0 + 1.5
        while z + 1.2 < z1:
            m.box(x0 + 1, x1 - 1, z, z + 1.2, "patch", dark)
            z += 3.0
    else:
        x = x0 + 1.5
        while x + 1.2 < x1:
            m.box(x, x + 1.2, z0 + 1, z1 - 1, "patch", dark)
            x += 3.0
    if tractors:
        loop = cut_corners([(x0 + 4, z1 - 4), (x1 - 4, z1 - 4), (x1 - 4, z0 + 4), (x0 + 4, z0 + 4)], 4.0)
        m.loop_movers(loop, [("tractor", 1, {})], tractors, speed, tag="SelfSplineMove")
        m.corridor(loop, 3.6)
    inner = shrink(rect, 7)
    m.scatter([("crate", 6, {"scale": (1.0, 1.15)}), ("sign", 0.6, {}), ("person", 3, {}), ("chick", 3, {})],
              inner, int((inner[1] - inner[0]) * (inner[3] - inner[2]) / 90))
    m.scatter([("bush", 1, {}), ("tree", 1, {}), ("cow", 0.5, {})], inner, 4)


def farmstead(m, rect, facing=0.0, windmill=True, silos=1, big_barns=1, yard=1.0):
    """A farm: big barns, barns, the farmhouse, silos, a windmill, a yard full of chicks."""
    x0, x1, z0, z1 = rect
    m.box(x0, x1, z0, z1, "patch", C_DIRT)
    r = m.rng
    m.scatter([("barn", 1, {"scale": (1.42, 1.52), "cls": 3})], rect, big_barns, rot=lambda: r.pick([0.0, 90.0, 180.0]),
              tries=60)
    if windmill:
        m.scatter([("windmill", 1, {"scale": (0.92, 1.02)})], rect, 1, rot=lambda: facing, tries=60)
    m.scatter([("tower", 1, {"scale": (0.55, 0.6), "palette": [(0.85, 0.87, 0.9), (0.7, 0.85, 0.95)]})],
              rect, silos, tries=60)
    m.scatter([("warehouse", 1, {"scale": (0.72, 0.78), "palette": [(0.92, 0.86, 0.7), (0.86, 0.6, 0.42)]})],
              rect, 1, rot=lambda: r.pick([0.0, 90.0]), tries=60)
    m.scatter([("barn", 1, {"scale": (0.92, 1.05)})], rect, 3, rot=lambda: r.pick([0.0, 90.0, 270.0]), tries=40)
    m.scatter([("house", 1, {"scale": (0.9, 1.0)})], rect, 2, rot=lambda: facing, tries=40)
    m.scatter([("tractor", 1, {}), ("car", 0.5, {}), ("cow", 1, {})], rect, 4)
    m.scatter([("chick", 7, {}), ("crate", 2, {}), ("person", 1.5, {}), ("bush", 0.8, {}), ("tree", 0.8, {})],
              rect, int((x1 - x0) * (z1 - z0) / 34 * yard))


def farm():
    m = Map("farm", "田园农场", (0.56, 0.8, 0.38), 20240202)
    r = m.rng
    W = 8.0
    roads = [("z", -34.0, XMIN, XMAX), ("x", 0.0, ZMIN, ZMAX), ("z", 54.0, XMIN, XMAX),
             ("x", -110.0, ZMIN, 54.0), ("x", 110.0, -34.0, ZMAX)]
    lanes = [("z", -80.0, -60.0, 60.0), ("x", -60.0, -80.0, -34.0), ("x", 60.0, -80.0, -34.0)]
    for axis, c, a0, a1 in roads:
        if axis == "z":
            m.box(a0, a1, c - W / 2, c + W / 2, "road", C_COUNTRY)
        else:
            m.box(c - W / 2, c + W / 2, a0, a1, "road", C_COUNTRY)
    for axis, c, a0, a1 in lanes:
        if axis == "z":
            m.box(a0 - 3, a1 + 3, c - 3, c + 3, "road", C_COUNTRY)
        else:
            m.box(c - 3, c + 3, a0, a1, "road", C_COUNTRY)

    # Traffic: round the two village blocks and round the big middle rectangle.
    cars = [("car", 6, {}), ("bus", 1, {}), ("taxi", 1, {})]
    m.loop_movers(rect_loop(-60, 0, -80, -34, lane=1.8), cars, 5, 5.0)
    m.loop_movers(rect_loop(0, 60, -80, -34, lane=1.8), cars, 5, 6.0)
    m.loop_movers(rect_loop(-110, 110, -34, 54, lane=1.8), cars + [("tractor", 2, {})], 12, 6.0)
    for axis, c, a0, a1 in roads:
        m.zone(a0, a1, c - W / 2, c + W / 2) if axis == "z" else m.zone(c - W / 2, c + W / 2, a0, a1)
    for axis, c, a0, a1 in lanes:
        m.zone(a0 - 3, a1 + 3, c - 3, c + 3) if axis == "z" else m.zone(c - 3, c + 3, a0, a1)

    # The village green, where the players start, in the east village block.
    green = (12.0, 48.0, -72.0, -42.0)
    m.box(4, 57, -77, -38, "area", C_GRASS)
    m.box(*green, "patch", (0.5, 0.84, 0.4))
    for sx, sz in ((20, -52), (40, -52), (30, -57), (20, -62), (40, -62)):
        m.add_spawn(sx, sz, clear=5.0, no_buildings=7.0)
    m.along("kiosk", (16, -40.8), (44, -40.8), 7.0, 180.0, scale=0.9)
    m.along("lamp", (13, -48), (13, -68), 6.5, 90.0)
    m.along("lamp", (47, -48), (47, -68), 6.5, 270.0)
    for x in (7.8, 52.8):
        m.along("house", (x, -73), (x, -42), 7.0, 90.0 if x < 30 else 270.0, scale=(0.85, 0.92))
    m.along("house", (16, -73.4), (44, -73.4), 7.0, 0.0, scale=(0.85, 0.92))
    m.scatter([("person", 5, {}), ("bench", 1, {}), ("chick", 3, {})], green, 50)
    m.scatter([("person", 3, {}), ("chick", 2, {}), ("bush", 1, {}), ("hydrant", 0.5, {})], (4, 57, -77, -38), 30)

    # West village block: houses round the church.
    wv = (-56.0, -5.0, -76.2, -38.8)
    m.box(*wv, "area", C_GRASS)
    m.put("tower", -30, -57.5, 180.0, 0.72, tag="StaticSelf", color=(0.96, 0.9, 0.78))
    for lx0, lx1, lz0, lz1 in m.lots(wv, 6.8, 6.8, 1.2):
        cx, cz = (lx0 + lx1) / 2, (lz0 + lz1) / 2
        if r.chance(0.85):
            m.put("house", cx, cz, 0.0 if cz > -57.5 else 180.0, r.f(0.85, 0.98))
    m.scatter([("person", 4, {}), ("chick", 3, {}), ("bush", 1, {}), ("bench", 1, {})], wv, 40)

    # North of the high street: the rest of the village, a school and the village hall.
    for vx0, vx1 in ((-56.0, -5.0), (5.0, 56.0)):
        v = (vx0, vx1, -16.0, 48.0)
        m.box(*v, "area", C_GRASS)
        m.box(vx0, vx1, 14.0, 18.0, "patch", C_DIRT)
        m.put("apartment", (vx0 + vx1) / 2, 34.0, 180.0, 0.8, palette=[(0.96, 0.85, 0.55), (0.96, 0.7, 0.6)])
        for half in ((vx0, vx1, -16.0, 13.0), (vx0, vx1, 19.0, 48.0)):
            for lx0, lx1, lz0, lz1 in m.lots(half, 6.8, 6.8, 1.3):
                cx, cz = (lx0 + lx1) / 2, (lz0 + lz1) / 2
                if r.chance(0.86):
                    m.put("house", cx, cz, 0.0 if cz < 16 else 180.0, r.f(0.85, 0.98))
        m.scatter([("person", 4, {}), ("chick", 4, {}), ("bush", 1, {}), ("tree", 1, {}), ("bench", 0.5, {}),
                   ("car", 0.5, {})], v, 70)

    # South of the village lane: cottages and gardens.
    for x0, x1 in ((-100.0, -64.0), (-56.0, -4.0), (4.0, 56.0), (64.0, 100.0)):
        s = (x0, x1, -108.0, -84.0)
        m.box(*s, "area", C_GRASS)
        m.along("house", (x0 + 4, -88), (x1 - 4, -88), 7.4, 0.0, prob=0.9, scale=(0.85, 0.95))
        m.along("house", (x0 + 4, -100.5), (x1 - 4, -100.5), 7.4, 180.0, prob=0.6, scale=(0.85, 0.95))
        m.scatter([("chick", 5, {}), ("person", 2, {}), ("crate", 1, {}), ("bush", 1, {}), ("tree", 1, {})], s, 22)
    # The high street north of the main road: the market.
    hs = (-56.0, 56.0, -29.0, -22.0)
    m.box(*hs, "area", C_PAVING)
    m.along("kiosk", (-52, -25.6), (-8, -25.6), 6.2, 180.0, prob=0.85, scale=0.85)
    m.along("kiosk", (8, -25.6), (52, -25.6), 6.2, 180.0, prob=0.85, scale=0.85)
    m.scatter([("person", 1, {}), ("crate", 0.3, {})], hs, 40)
    for seg in ((-104.0, -66.0), (-54.0, -8.0), (8.0, 54.0), (66.0, 104.0)):
        m.along("lamp", (seg[0], -39.6), (seg[1], -39.6), 15.0, 0.0)
    for seg in ((-104.0, -8.0), (8.0, 104.0)):
        m.along("lamp", (seg[0], -28.4), (seg[1], -28.4), 15.0, 180.0)

    # West and east: crop fields with tractors, each with its farms.
    for fx0, fx1 in ((-196.0, -116.0), (116.0, 196.0)):
        field(m, (fx0, fx1, -108.0, -80.0), True)
        field(m, (fx0, fx1, -28.0, 12.0), False, tractors=2)
        farmstead(m, (fx0, (fx0 + fx1) / 2 - 1, -76.0, -40.0), facing=0.0, windmill=fx0 < 0)
        farmstead(m, ((fx0 + fx1) / 2 + 1, fx1, -76.0, -40.0), facing=0.0, windmill=fx0 > 0)
        farmstead(m, (fx0, (fx0 + fx1) / 2 - 1, 16.0, 48.0), facing=180.0, silos=2)
        farmstead(m, ((fx0 + fx1) / 2 + 1, fx1, 16.0, 48.0), facing=180.0, windmill=False, big_barns=2)

    # The pasture in the west middle: cows, barns, a farm.
    pasture = (-104.0, -62.0, -28.0, 48.0)
    m.box(*pasture, "area", (0.52, 0.84, 0.36))
    farmstead(m, (-104.0, -62.0, 14.0, 48.0), facing=180.0)
    m.scatter([("barn", 1, {})], (-104.0, -62.0, -28.0, 12.0), 2, rot=lambda: r.pick([0.0, 90.0]), tries=40)
    m.scatter([("cow", 1, {})], (-104.0, -62.0, -28.0, 12.0), 45)
    m.scatter([("tree", 2, {}), ("bush", 1, {}), ("person", 1, {}), ("chick", 2, {})], pasture, 40)

    # The orchard in the east middle: rows of fruit trees, a farm.
    orchard = (62.0, 104.0, -28.0, 48.0)
    m.box(*orchard, "area", (0.6, 0.82, 0.4))
    farmstead(m, (62.0, 104.0, 14.0, 48.0), facing=180.0, windmill=False, silos=2)
    for lx0, lx1, lz0, lz1 in m.lots((62.0, 104.0, -28.0, 12.0), 4.0, 4.0, 3.2):
        if r.chance(0.8):
            m.put("tree", (lx0 + lx1) / 2, (lz0 + lz1) / 2, r.f(0, 360), r.f(0.85, 0.95),
                  palette=[(0.42, 0.8, 0.3), (0.9, 0.6, 0.7), (0.56, 0.82, 0.3)])
    m.scatter([("person", 3, {}), ("crate", 3, {}), ("chick", 2, {})], (62.0, 104.0, -28.0, 12.0), 40)

    # Farms between the fields and the village, cows grazing below them.
    farmstead(m, (-104.0, -66.0, -76.0, -40.0), facing=0.0)
    farmstead(m, (66.0, 104.0, -76.0, -40.0), facing=0.0, windmill=False, big_barns=2)
    m.scatter([("cow", 1, {})], (-104.0, -66.0, -108.0, -80.0), 20)
    m.scatter([("cow", 1, {})], (66.0, 104.0, -108.0, -80.0), 20)

    # The north: pine woods, the windmill hill with a pond, the fair, the grain elevators.
    hill = (-104.0, -6.0, 60.0, 108.0)
    m.box(*hill, "area", (0.5, 0.82, 0.38))
    m.box(-80, -46, 76, 96, "patch", C_WATER)
    m.zone(-80, -46, 76, 96)
    for x, z in ((-95.0, 97.0), (-30.0, 97.0)):
        m.put("windmill", x, z, 180.0, 2.6, cls=4)
    m.put("watertower", -12.0, 66.0, 180.0, 1.0, tag="StaticSelf", color=(0.4, 0.72, 0.92))
    farmstead(m, (-44.0, -18.0, 62.0, 84.0), facing=180.0, windmill=False, silos=1, big_barns=1)
    m.scatter([("windmill", 1, {})], hill, 3, rot=lambda: 180.0, tries=60)
    m.scatter([("barn", 1, {})], hill, 2, rot=lambda: r.pick([0.0, 90.0]), tries=40)
    m.scatter([("cow", 3, {}), ("tree", 2, {}), ("bush", 1, {}), ("bench", 0.4, {})], hill, 35)
    m.scatter([("person", 2, {}), ("chick", 3, {}), ("crate", 1, {})], hill, 60)
    woods = [(-196.0, -164.0, 60.0, 108.0), (152.0, 196.0, 60.0, 108.0)]
    farmstead(m, (-162.0, -116.0, 62.0, 106.0), facing=180.0, silos=2, big_barns=2)
    m.put("windmill", -180.0, 84.0, 180.0, 2.6, cls=4)
    m.put("windmill", 173.0, 84.0, 180.0, 2.5, cls=4)
    for w in woods:
        m.box(*w, "area", (0.4, 0.7, 0.36))
        m.scatter([("pine", 5, {"scale": (0.85, 1.2)}), ("tree", 1, {}), ("bush", 1, {})], w, 55)
        m.scatter([("person", 1, {}), ("chick", 1, {}), ("sign", 0.2, {})], w, 25)
    fair = (6.0, 104.0, 60.0, 108.0)
    m.box(*fair, "area", C_PAVING)
    m.put("stadium", 36.0, 84.0, 0.0, 0.85, cls=4, color=(0.96, 0.5, 0.3))
    m.put("watertower", 92.0, 96.0, 180.0, 2.2, cls=4, tag="StaticSelf", color=(0.95, 0.52, 0.4))
    m.scatter([("kiosk", 1, {"scale": 0.9})], fair, 14, rot=any_rot(m), tries=20)
    m.scatter([("bus", 1, {})], (60.0, 104.0, 60.0, 86.0), 3, rot=lambda: r.pick([0.0, 180.0]))
    m.scatter([("car", 4, {}), ("taxi", 1, {})], fair, 14, rot=any_rot(m))
    m.scatter([("person", 8, {}), ("bench", 1, {}), ("sign", 0.5, {}), ("cone", 1, {}), ("lamp", 0.6, {})],
              fair, 130)
    elevators = (116.0, 150.0, 60.0, 108.0)
    m.box(*elevators, "area", C_CONCRETE)
    for x in (124.0, 141.5):
        for z in (70.0, 88.5):
            m.put("tower", x, z, 270.0, 1.4, cls=4, color=(0.86, 0.88, 0.92))
    m.scatter([("crate", 3, {}), ("tractor", 1, {}), ("person", 2, {})], elevators, 25)
    # Trees and walkers along the country roads.
    for axis, c, a0, a1 in roads:
        for side in (1, -1):
            d = side * (W / 2 + 1.8)
            p0, p1 = ((a0 + 2, c + d), (a1 - 2, c + d)) if axis == "z" else ((c + d, a0 + 2), (c + d, a1 - 2))
            m.along("tree", p0, p1, 8.0, 0.0, jitter=1.0, prob=0.6, scale=(0.85, 1.05))
            m.along("person", p0, p1, 7.0, 0.0, jitter=2.0, prob=0.25)
    # Pinwheels in the gardens and a crop duster on the grass.
    clear = route_sweep(m)
    extras(m, "pinwheel", (-190.0, 190.0, -105.0, 105.0), 30, clear=clear)
    extras(m, "helicopter", (-190.0, 190.0, -105.0, 105.0), 1, rot=30.0, clear=clear)
    more_helicopters(m, 2, [((-190.0, 190.0, -105.0, 105.0), 120.0)], clear, gap=0.4)
    return m


# --------------------------------------------------------------------------- map 3: military base

def military():
    m = Map("base", "军事基地", (0.62, 0.7, 0.46), 20240303)
    r = m.rng
    # The perimeter road with the patrol jeeps.
    ring = (-189.0, 189.0, -103.0, 103.0)
    for x0, x1, z0, z1 in ((-193.0, 193.0, -107.0, -99.0), (-193.0, 193.0, 99.0, 107.0),
                           (-193.0, -185.0, -107.0, 107.0), (185.0, 193.0, -107.0, 107.0)):
        m.box(x0, x1, z0, z1, "road", C_ASPHALT)
    patrol = cut_corners([(ring[0], ring[3]), (ring[1], ring[3]), (ring[1], ring[2]), (ring[0], ring[2])], 6.0)
    m.loop_movers(patrol, [("jeep", 1, {"palette": OLIVE})], 4, 5.0, tag="SelfSplineMove")
    m.corridor(patrol, 4.2)

    # Runway, taxiway and apron along the north.
    m.box(-176, 176, 64, 86, "road", C_RUNWAY)
    x = -170.0
    while x < 170:
        m.box(x, x + 6, 74.7, 75.3, "mark", C_MARK)
        x += 12
    for zz in (65.0, 85.0):
        m.box(-176, 176, zz - 0.3, zz + 0.3, "mark", C_MARK)
    m.box(-176, 176, 50, 57, "road", C_ASPHALT)
    for x in (-150.0, -50.0, 50.0, 150.0):
        m.box(x - 4, x + 4, 44, 64, "road", C_ASPHALT)
    m.box(-185, 185, 14, 44, "road", C_CONCRETE)
    m.zone(-176, 176, 64, 86, minc=1)                     # nothing bigger than a cone on the runway
    m.zone(-176, 176, 50, 57, minc=1)
    for z in (62.0, 88.0):
        m.along("cone", (-172, z), (172, z), 10.0, 0.0)
    m.along("sign", (-160, 58.5), (160, 58.5), 40.0, 0.0)
    m.along("lamp", (-172, 60.5), (172, 60.5), 24.0, 0.0)
    # Beyond the runway: watch towers and radar dishes among the pines.
    north = (-184.0, 184.0, 89.0, 98.5)
    for k in range(6):
        t = -141.75 + k * 56.7
        m.put("tower", t, 93.8, 180.0, 0.55, palette=BASE_BUILDING)
        m.along("radar", (t + 11, 93.8), (t + 21, 93.8), 10.0, 180.0)
        m.along("container", (t + 29, 93.8), (t + 47, 93.8), 3.6, 0.0, gap=0.5,
                palette=[(0.38, 0.46, 0.26), (0.55, 0.52, 0.36)])
    m.along("radar", (-172, 93.8), (-160, 93.8), 12.0, 180.0)
    m.scatter([("pine", 3, {}), ("bush", 1, {})], north, 40)
    m.scatter([("soldier", 3, {}), ("crate", 1, {}), ("cone", 0.5, {})], north, 40)
    m.scatter([("soldier", 2, {}), ("cone", 0.5, {}), ("bush", 0.5, {})], (-184.0, 184.0, 57.5, 63.5), 35)
    # Hangars on the apron, doors to the runway; four big ones for the bombers.
    for x in (-120.0, -40.0, 40.0, 120.0):
        m.put("hangar", x, 29.0, 0.0, 1.45, cls=4, palette=PALETTE["hangar"])
    for x in (-174.0, -159.0, -144.0, -94.0, -79.0, -64.0, -14.0, 0.0, 14.0, 64.0, 79.0, 94.0, 144.0, 159.0, 174.0):
        m.put("hangar", x, 32.0, 0.0, 0.8, palette=PALETTE["hangar"])
    apron = (-185.0, 185.0, 14.0, 44.0)
    for x0, x1 in ((-176.0, -156.0), (-144.0, -56.0), (-44.0, 44.0), (56.0, 144.0), (156.0, 176.0)):
        m.along("container", (x0 + 4, 47.0), (x1 - 4, 47.0), 8.2, 90.0, prob=0.8, gap=0.5,
                palette=[(0.38, 0.46, 0.26), (0.55, 0.52, 0.36), (0.7, 0.72, 0.75)])
    m.along("tank", (-182, 18.5), (182, 18.5), 4.6, 0.0, prob=0.75, palette=OLIVE, gap=0.4)
    m.scatter([("jeep", 2, {"palette": OLIVE}), ("bus", 1, {"palette": OLIVE}), ("forklift", 1, {}),
               ("tank", 1, {"palette": OLIVE})], apron, 30, rot=any_rot(m))
    m.scatter([("soldier", 5, {}), ("crate", 3, {}), ("cone", 2, {}), ("sign", 0.3, {})], apron, 90)

    # Base streets south of the apron.
    xs = [-124.0, -44.0, 44.0, 124.0]
    zs = [-50.0, 8.0]
    span_x = {x: (-103.0, 8.0) for x in xs}
    span_z = {z: (-189.0, 189.0) for z in zs}
    st = Streets(m, xs, zs, width=11.0, walk=2.5, x_span=span_x, z_span=span_z, walk_color=C_CONCRETE,
                 bounds=(-185.0, 185.0, -99.0, 14.0))
    B = st.blocks
    for b in B.values():                       # stay inside the perimeter road
        x0, x1, z0, z1 = b.place
        b.place = (max(x0, -183.0), min(x1, 183.0), max(z0, -97.0), min(z1, 12.0))
    trucks = [("bus", 2, {"palette": OLIVE}), ("jeep", 3, {"palette": OLIVE}), ("car", 1, {})]
    for i, n, v in ((1, 8, 6.0), (2, 9, 5.0), (3, 8, 7.0)):
        m.loop_movers(rect_loop(xs[i - 1], xs[i], zs[0], zs[1]), trucks, n, v)
    st.keep_lanes_clear()

    # The parade ground in the middle, where the players start.
    pg = B[(2, 1)]
    x0, x1, z0, z1 = pg.place
    m.box(x0, x1, z0, z1, "lot", C_CONCRETE)
    cx, cz = pg.centre()
    for sx, sz in ((cx - 16, cz + 5), (cx + 16, cz + 5), (cx, cz), (cx - 16, cz - 6), (cx + 16, cz - 6)):
        m.add_spawn(sx, sz, clear=5.0, no_buildings=9.0)
    m.put("tower", cx, z0 + 5.0, 0.0, 0.7, tag="StaticSelf", color=(0.9, 0.9, 0.86))
    for bx, bz in ((x0 + 4, z1 - 6), (x1 - 14, z1 - 6), (x0 + 4, z0 + 2), (x1 - 14, z0 + 2), (cx - 5, z1 - 6)):
        for row in range(3):
            for col in range(6):
                m.put("soldier", bx + col * 1.8, bz + row * 1.6, 180.0 if bz > cz else 0.0, gap=0.1)
    m.along("kiosk", (x0 + 3, cz - 3), (x0 + 3, cz + 9), 6.0, 90.0, scale=0.85, palette=OLIVE)
    m.along("kiosk", (x1 - 3, cz - 3), (x1 - 3, cz + 9), 6.0, 270.0, scale=0.85, palette=OLIVE)
    m.scatter([("soldier", 1, {}), ("sign", 0.1, {})], pg.place, 30)

    def motorpool(b, lorries=False):
        x0, x1, z0, z1 = b.place
        m.box(x0, x1, z0, z1, "lot", C_CONCRETE)
        for zz in (z0 + 8.5, z1 - 8.5):
            m.put("hangar", x0 + 7.5, zz, 90.0, 0.75, palette=BASE_BUILDING)
        w, d = (3.4, 9.8) if lorries else (4.2, 6.8)
        for lx0, lx1, lz0, lz1 in m.lots((x0 + 18, x1, z0, z1), w, d, 1.2):
            if r.chance(0.9):
                kind = "bus" if lorries else r.pick(["tank", "tank", "jeep"])
                m.put(kind, (lx0 + lx1) / 2, (lz0 + lz1) / 2, r.pick([0.0, 180.0]), palette=OLIVE)
        m.scatter([("soldier", 4, {}), ("crate", 2, {}), ("cone", 1, {})], b.place, 40)

    def barracks(b):
        x0, x1, z0, z1 = b.place
        m.box(x0, x1, z0, z1, "lot", (0.56, 0.74, 0.42))
        for dz in (-12.0, 0.0, 12.0):
            m.put("warehouse", x0 + 8.0, (z0 + z1) / 2 + dz, 90.0, 0.72, palette=BASE_BUILDING)
        m.put("apartment", x1 - 7.0, z1 - 7.0, 180.0, 0.85, palette=BASE_BUILDING)
        for lx0, lx1, lz0, lz1 in m.lots((x0 + 17, x1 - 14, z0, z1), 7.4, 7.4, 1.4):
            m.put("house", (lx0 + lx1) / 2, (lz0 + lz1) / 2, r.pick([0.0, 180.0]), r.f(0.95, 1.1),
                  palette=BASE_BUILDING)
        m.scatter([("kiosk", 1, {"palette": OLIVE})], b.place, 2, rot=any_rot(m))
        m.scatter([("tree", 1, {}), ("bush", 2, {}), ("bench", 1, {})], b.place, 14)
        m.scatter([("soldier", 1, {})], b.place, 55)

    def hq(b):
        x0, x1, z0, z1 = b.place
        cx, cz = b.centre()
        m.box(x0, x1, z0, z1, "lot", C_PAVING)
        m.put("skyscraper", cx, cz, 0.0, 0.82, cls=4, tag="StaticSelf", color=(0.72, 0.74, 0.62))
        m.put("stadium", cx - 23.5, cz, 90.0, 0.8, cls=4, color=(0.56, 0.74, 0.46))
        m.put("apartment", cx + 17, cz + 7.5, 0.0, 0.85, palette=BASE_BUILDING)
        m.put("apartment", cx + 17, cz - 7.5, 180.0, 0.85, palette=BASE_BUILDING)
        for lx0, lx1, lz0, lz1 in m.lots((x0, x1, z0, z1), 7.2, 7.2, 1.2):
            m.put("house", (lx0 + lx1) / 2, (lz0 + lz1) / 2, 0.0, 0.9, palette=BASE_BUILDING)
        m.scatter([("soldier", 4, {}), ("bench", 1, {}), ("bush", 1, {}), ("car", 1, {}), ("sign", 0.4, {})],
                  b.place, 45)

    def depot(b, cranes=1):
        x0, x1, z0, z1 = b.place
        m.box(x0, x1, z0, z1, "lot", C_CONCRETE)
        cz = (z0 + z1) / 2
        m.put("warehouse", x0 + 7.5, cz + (10.5 if z1 - z0 > 42 else 0), 0.0, 0.95, palette=BASE_BUILDING)
        if z1 - z0 > 42:
            m.put("warehouse", x0 + 7.5, cz - 10.5, 0.0, 0.95, palette=BASE_BUILDING)
        for k in range(cranes):
            m.put("crane", x1 - 8.5 - k * 18, z1 - 11.5, 0.0, 0.95, palette=PALETTE["crane"])
        lane = cut_corners([(x0 + 16, z0 + 2.5), (x1 - 2.5, z0 + 2.5), (x1 - 2.5, z0 + 6.5), (x0 + 16, z0 + 6.5)], 1.0)
        m.loop_movers(lane, [("forklift", 1, {})], 1, 2.5, tag="SelfSplineMove")
        m.corridor(lane, 3.0)
        for lx0, lx1, lz0, lz1 in m.lots((x0 + 16, x1 - 1, z0 + 9, z1 - 1), 3.0, 7.6, 0.8):
            if r.chance(0.95):
                m.put("container", (lx0 + lx1) / 2, (lz0 + lz1) / 2, 0.0,
                      palette=[(0.38, 0.46, 0.26), (0.55, 0.52, 0.36), (0.7, 0.72, 0.75)] + PALETTE["container"][:2])
        m.scatter([("crate", 4, {}), ("soldier", 2, {}), ("cone", 1, {})], b.place, 60)

    def radar_site(b, big=None):
        x0, x1, z0, z1 = b.place
        m.box(x0, x1, z0, z1, "lot", (0.56, 0.74, 0.42))
        cz = (z0 + z1) / 2
        if big == "dish":
            m.put("radar", x0 + 10, cz, 0.0, 3.0, cls=4)
        elif big == "mast":
            m.put("tower", x0 + 9.5, cz, 0.0, 1.55, cls=4, color=(0.92, 0.36, 0.26))
            m.put("watertower", x1 - 5, z1 - 5, 0.0, 1.0, tag="StaticSelf")
        for lx0, lx1, lz0, lz1 in m.lots((x0 + 21, x1, z0, z1), 8.0, 8.0, 2.0):
            roll = r.f()
            if roll < 0.45:
                m.put("radar", (lx0 + lx1) / 2, (lz0 + lz1) / 2, r.f(0, 360), r.f(0.9, 1.05))
            elif roll < 0.8:
                m.put("house", (lx0 + lx1) / 2, (lz0 + lz1) / 2, r.pick([0.0, 180.0]), 0.95, palette=BASE_BUILDING)
            elif roll < 0.95:
                m.put("kiosk", (lx0 + lx1) / 2, (lz0 + lz1) / 2, r.pick([0.0, 180.0]), 0.9, palette=OLIVE)
        m.scatter([("soldier", 3, {}), ("bush", 1, {}), ("pine", 1, {}), ("crate", 1, {})], b.place, 40)

    motorpool(B[(0, 0)])
    motorpool(B[(0, 1)], lorries=True)
    barracks(B[(1, 0)])
    barracks(B[(1, 1)])
    hq(B[(2, 0)])
    depot(B[(3, 0)], cranes=2)
    depot(B[(3, 1)], cranes=1)
    radar_site(B[(4, 0)], big="mast")
    radar_site(B[(4, 1)], big="dish")
    st.park_cars(0.7, [("jeep", 3, {"palette": OLIVE}), ("car", 1, {})])
    for b in B.values():
        for rect, side, _ in b.walks:
            x0, x1, z0, z1 = rect
            x0, x1, z0, z1 = max(x0, -183.0), min(x1, 183.0), max(z0, -97.0), z1
            mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
            if side in "NS":
                m.along("tree", (x0 + 3, mz), (x1 - 3, mz), 9.0, 0.0, prob=0.8, scale=(0.72, 0.8), gap=0.2)
            else:
                m.along("tree", (mx, z0 + 3), (mx, z1 - 3), 9.0, 0.0, prob=0.8, scale=(0.72, 0.8), gap=0.2)
            m.scatter([("soldier", 4, {}), ("lamp", 0.5, {}), ("sign", 0.2, {}), ("cone", 0.3, {})],
                      (x0, x1, z0, z1), int((x1 - x0) * (z1 - z0) * 0.07))
    # Helicopters on the apron, in front of the hangars.
    clear = route_sweep(m)
    extras(m, "helicopter", (-185.0, 185.0, 14.0, 44.0), 6, rot=90.0, clear=clear, palette=OLIVE)
    extras(m, "helicopter", (-185.0, 185.0, -99.0, 14.0), 4, rot=0.0, clear=clear, palette=OLIVE)
    return m


# --------------------------------------------------------------------------- map 4: harbour

def harbour():
    m = Map("harbour", "海港码头", (0.86, 0.84, 0.74), 20240404)
    r = m.rng
    # The sea fills the north; piers and a breakwater reach out from the quay.
    quay_z = 50.0
    m.box(XMIN, XMAX, quay_z, ZMAX, "area", C_WATER)
    m.box(XMIN, XMAX, 98, ZMAX, "patch", C_DEEP)
    piers = [(-170.0, -140.0), (-100.0, -70.0), (-15.0, 15.0), (70.0, 100.0)]
    for px0, px1 in piers:
        m.box(px0, px1, quay_z - 1, 96.0, "dock", C_DOCK)
    breakwater = (150.0, 160.0)
    m.box(breakwater[0], breakwater[1], quay_z - 1, 98.0, "dock", C_DOCK)
    m.box(138.0, 172.0, 94.0, 108.0, "dock", C_DOCK)
    m.box(XMIN, XMAX, 29.5, quay_z, "dock", C_DOCK)
    m.box(XMIN, XMAX, quay_z - 0.6, quay_z, "trim", C_YELLOW)
    # Streets: the harbour road and the town grid; the quay drive runs along the back of the quay.
    xs = [-132.0, -66.0, 0.0, 66.0, 132.0]
    zs = [-72.0, -30.0]
    drive = (21.5, 29.5)
    span_x = {x: (ZMIN, drive[0]) for x in xs}
    span_x[0.0] = (-30.0, drive[0])
    st = Streets(m, xs, zs, x_span=span_x, bounds=(XMIN, XMAX, ZMIN, drive[0]))
    m.box(XMIN, XMAX, drive[0], drive[1], "road", C_ASPHALT)
    x = XMIN + 2
    while x < XMAX - 4:
        if all(abs(x + 1.75 - xx) > 6 for xx in xs):
            m.box(x, x + 3.5, 25.35, 25.65, "mark", C_YELLOW)
        x += 8
    B = st.blocks
    mid = st.merge([(2, 1), (3, 1)])       # no street at x = 0 south of the harbour road: the plaza block

    # Traffic round the town blocks and round the yards (along the quay drive).
    cars = [("car", 6, {}), ("taxi", 2, {}), ("bus", 1, {})]
    for i, n, v in ((1, 4, 5.0), (4, 4, 7.0)):
        m.loop_movers(rect_loop(xs[i - 1], xs[i], zs[0], zs[1]), cars, n, v)
    m.loop_movers(rect_loop(-66.0, 66.0, zs[0], zs[1]), cars, 7, 6.0)
    lorries = [("bus", 2, {"palette": PALETTE["container"]}), ("car", 3, {}), ("forklift", 1, {})]
    for i, n, v in ((1, 5, 6.0), (2, 5, 5.0), (3, 5, 7.0), (4, 5, 6.0)):
        m.loop_movers(rect_loop(xs[i - 1], xs[i], zs[1], 25.5), lorries, n, v)
    st.keep_lanes_clear()
    m.zone(XMIN, XMAX, drive[0], drive[1])

    # Boats working their loops in the basins and out at sea, and boats moored.
    basins = [(-140.0, -100.0), (-70.0, -15.0), (15.0, 70.0), (100.0, 150.0)]
    for bx0, bx1 in basins:
        loop = cut_corners([(bx0 + 9, 88.0), (bx1 - 9, 88.0), (bx1 - 9, 62.0), (bx0 + 9, 62.0)], 6.0)
        m.loop_movers(loop, [("boat", 1, {})], 2 if bx1 - bx0 > 45 else 1, r.f(2.5, 4.0), tag="SelfSplineMove")
        m.corridor(loop, 6.0)
    sea = cut_corners([(-186.0, 103.5), (130.0, 103.5), (130.0, 99.0), (-186.0, 99.0)], 2.0)
    m.loop_movers(sea, [("boat", 1, {"scale": 1.1})], 3, 4.5, tag="SelfSplineMove")
    m.corridor(sea, 4.5)
    for px0, px1 in piers + [breakwater]:
        for x, rot in ((px0 - 2.4, 0.0), (px1 + 2.4, 180.0)):
            m.along("boat", (x, quay_z + 6), (x, 94.0), 8.0, rot, prob=0.9, scale=(0.85, 1.0))
    for bx0, bx1 in basins:
        m.along("boat", (bx0 + 6, quay_z + 2.2), (bx1 - 6, quay_z + 2.2), 4.4, 90.0, prob=0.6, scale=(0.6, 0.7))

    # The lighthouse on the head of the breakwater.
    m.put("lighthouse", 155.0, 102.0, 180.0, 1.0, tag="StaticSelf")
    m.scatter([("person", 2, {}), ("crate", 1, {}), ("bench", 1, {}), ("lamp", 0.4, {})], (138.0, 172.0, 94.0, 108.0), 16)
    m.scatter([("person", 1, {}), ("crate", 1, {}), ("lamp", 0.3, {})], (150.5, 159.5, quay_z, 94.0), 14)

    # Piers: a crane at the head, a shed, containers waiting, crates and dockers.
    for px0, px1 in piers:
        p = (px0 + 0.5, px1 - 0.5, quay_z, 95.5)
        cx = (px0 + px1) / 2
        m.put("crane", cx, 86.0, 0.0, 0.8, palette=PALETTE["crane"])
        m.put("warehouse", cx, 61.0, 0.0, 1.0)
        m.scatter([("container", 1, {})], (px0 + 0.5, px1 - 0.5, 72.0, 76.8), 4, rot=lambda: 90.0, tries=40)
        m.scatter([("crate", 4, {}), ("person", 3, {}), ("forklift", 0.4, {}), ("cone", 1, {}), ("lamp", 0.3, {})],
                  p, 30)
    # The quay: gantry cranes at the water's edge, sheds, containers, forklifts.
    quay = (XMIN, XMAX, drive[1], quay_z)
    for x in (-186.0, -122.0, -50.0, 34.0, 118.0, 184.0):
        m.put("crane", x, 40.0, 0.0, 0.8, palette=PALETTE["crane"])
    for x0, x1 in ((-178.0, -134.0), (-110.0, -62.0), (-40.0, 22.0), (46.0, 108.0), (128.0, 176.0)):
        m.scatter([("warehouse", 1, {"scale": (0.88, 0.95)})], (x0, x1, drive[1], quay_z), 2, rot=lambda: 90.0,
                  tries=60)
    m.scatter([("container", 1, {})], quay, 55, rot=lambda: 90.0)
    m.scatter([("crate", 4, {}), ("person", 4, {}), ("cone", 1, {}), ("forklift", 0.4, {}), ("bench", 0.3, {}),
               ("lamp", 0.4, {})], quay, 140)

    # Yards between the harbour road and the quay drive: sheds and container stacks.
    def yard(b, forklifts=1):
        x0, x1, z0, z1 = b.place
        m.box(x0, x1, z0, z1, "lot", C_LOT)
        lane = cut_corners([(x0 + 2.5, z1 - 2.5), (x1 - 2.5, z1 - 2.5), (x1 - 2.5, z0 + 2.5), (x0 + 2.5, z0 + 2.5)], 2.5)
        m.loop_movers(lane, [("forklift", 1, {})], forklifts, 3.0, tag="SelfSplineMove")
        m.corridor(lane, 3.0)
        inner = shrink(b.place, 4.5)
        zc = (inner[2] + inner[3]) / 2
        for dz in (-8.2, 8.2):
            m.put("warehouse", inner[0] + 7.0, zc + dz, 0.0 if dz > 0 else 180.0, 0.76)
        for lx0, lx1, lz0, lz1 in m.lots((inner[0] + 15.0, inner[1], inner[2], inner[3]), 3.0, 7.8, 0.9):
            if r.chance(0.92):
                m.put("container", (lx0 + lx1) / 2, (lz0 + lz1) / 2, 0.0)
        m.scatter([("crate", 3, {}), ("person", 2, {}), ("cone", 1, {})], inner, 30)

    for i in (0, 1, 4, 5):
        yard(B[(i, 2)], forklifts=2 if i in (1, 4) else 1)
    # The middle yards: the ferry terminal, the port office towers, the bus station.
    for i in (2, 3):
        b = B[(i, 2)]
        x0, x1, z0, z1 = b.place
        m.box(x0, x1, z0, z1, "lot", C_PAVING)
        west = i == 2
        sx = x0 + 9.5 if west else x1 - 9.5
        m.put("skyscraper", sx, z1 - 10.8, 0.0, 0.88 if west else 0.92, tag="Untagged" if west else "StaticSelf")
        m.put("tower", sx, z0 + 6.5, 180.0, 0.9)
        tx = x1 - 13 if west else x0 + 13
        m.put("warehouse", tx, z1 - 10.0, 90.0, 1.2, cls=4, color=(0.92, 0.86, 0.7) if west else (0.7, 0.76, 0.82))
        m.put("apartment", tx, z0 + 7.0, 180.0, 0.9)
        m.scatter([("bus", 1, {})], b.place, 3, rot=lambda: r.pick([90.0, 270.0]))
        m.scatter([("kiosk", 1, {"scale": 0.9})], b.place, 3, rot=lambda: 0.0)
        m.scatter([("person", 6, {}), ("bench", 1, {}), ("tree", 1, {}), ("taxi", 1, {}), ("car", 1, {}),
                   ("hydrant", 0.3, {})], b.place, 40)

    # The town: the fish-market plaza where the players start, homes and shops round it.
    x0, x1, z0, z1 = mid.place
    cx, cz = mid.centre()
    m.box(x0, x1, z0, z1, "lot", C_PLAZA)
    for sx, sz in ((cx - 12, cz + 4), (cx + 12, cz + 4), (cx, cz - 1), (cx - 12, cz - 5), (cx + 12, cz - 5)):
        m.add_spawn(sx, sz, clear=5.0, no_buildings=9.0)
    for sgn in (-1, 1):
        m.put("skyscraper", cx + sgn * (x1 - cx - 10.5), cz, 90.0 * -sgn, 0.9)
        m.put("apartment", cx + sgn * (x1 - cx - 28.5), cz + 5.8, 90.0 * -sgn, 0.86)
        m.put("tower", cx + sgn * (x1 - cx - 28.5), cz - 5.8, 90.0 * -sgn, 0.9)
    m.along("kiosk", (cx - 18, z1 - 2.5), (cx + 18, z1 - 2.5), 6.0, 180.0, scale=0.85)
    m.along("kiosk", (cx - 16, z0 + 2.5), (cx + 16, z0 + 2.5), 6.0, 0.0, prob=0.7, scale=0.85)
    m.scatter([("bench", 2, {}), ("lamp", 1, {}), ("tree", 1, {}), ("crate", 2, {}), ("hydrant", 1, {}),
               ("sign", 0.5, {})], mid.place, 28)
    m.scatter([("person", 1, {})], mid.place, 80)

    for key in ((0, 1), (1, 1), (4, 1), (5, 1), (0, 0), (1, 0), (2, 0), (3, 0), (4, 0), (5, 0)):
        b = B[key]
        if key in ((1, 1), (4, 1), (1, 0), (2, 0), (3, 0), (4, 0)):
            m.box(*b.place, "lot", C_PAVING)
            fill_midrise(m, b, tall=0.3, clutter=25)
        else:
            m.box(*b.place, "lot", C_GRASS)
            fill_houses(m, b, flats=1)
    st.park_cars(0.4, [("car", 8, {}), ("taxi", 2, {})])
    for b in B.values():
        st.furnish_walks(b, tree_step=12.0, lamp_step=24.0, people=0.03)
    # Buoys bobbing in the basins; helicopters on the quay.
    clear = route_sweep(m)
    for bx0, bx1 in basins:
        extras(m, "buoy", (bx0 + 3.0, bx1 - 3.0, quay_z + 8.0, 92.0), 4, clear=clear)
    extras(m, "buoy", (-186.0, 186.0, 94.0, 108.0), 10, clear=clear)
    if not extras(m, "helicopter", (-190.0, 190.0, 31.0, 47.0), 2, rot=90.0, clear=clear):
        extras(m, "helicopter", (-190.0, 190.0, -105.0, 30.0), 2, rot=90.0, clear=clear)
    more_helicopters(m, 2, [((-190.0, 190.0, 31.0, 47.0), 90.0), ((-190.0, 190.0, -105.0, 30.0), 0.0)], clear,
                     gap=0.4)
    return m


# --------------------------------------------------------------------------- checks

# The bot's reach at each level 1..5: a level-1 tornado's, grown by the game's level scales.
LEVEL_REACH = [0.75]
for _f in _RULES("kLevelScale")[2:]:
    LEVEL_REACH.append(LEVEL_REACH[-1] * _f)
# Experience needed at levels 1..4 to reach the next.
NEED = [int(e) for e in _RULES("kExpNeeded")[1:5]]


def bot(m, seconds=180.0, dt=0.1, speed=10.0):
    """A greedy tornado: heads for the best nearby catch, swallows what it touches, ignores rivals."""
    idx = Index(cell=10.0)
    items = []
    for obj, fp in m.footprints:
        item = [fp, obj["class"], 0.0]
        items.append(item)
        for k in idx._keys(fp.x - fp.ex, fp.x + fp.ex, fp.z - fp.ez, fp.z + fp.ez):
            idx.cells.setdefault(k, []).append(item)

    def near(x, z, radius):
        seen = set()
        for k in idx._keys(x - radius, x + radius, z - radius, z + radius):
            for it in idx.cells.get(k, ()):
                if id(it) not in seen:
                    seen.add(id(it))
                    yield it

    x, z = m.spawn[0][0], m.spawn[0][2]
    level, exp, points, t = 1, 0, 0, 0.0
    reached = {1: 0.0}
    target = None
    while t < seconds and level < 5:
        reach = LEVEL_REACH[level - 1]
        if target is None or target[2] > t or target[1] >= level:
            target, best = None, 0.0
            for radius in (25.0, 60.0, 140.0):
                for it in near(x, z, radius):
                    if it[1] < level and it[2] <= t:
                        d = max(0.0, it[0].distance_to(x, z) - reach)
                        v = POINTS[it[1]] / (d + 4.0)
                        if v > best:
                            best, target = v, it
                if target is not None:
                    break
        if target is not None:
            dx, dz = target[0].x - x, target[0].z - z
            d = math.hypot(dx, dz)
            step = min(d, speed * dt)
            if d > 1e-6:
                x += dx / d * step
                z += dz / d * step
        for it in near(x, z, reach + 4.0):
            if it[1] < level and it[2] <= t and it[0].distance_to(x, z) <= reach:
                it[2] = t + 15.0 + 0.5 * level + 1.0
                exp += POINTS[it[1]]
                points += POINTS[it[1]]
                if it is target:
                    target = None
                if exp >= NEED[level - 1]:
                    level += 1
                    exp = 0
                    reached[level] = t
                    reach = LEVEL_REACH[level - 1]
                    if level == 5:
                        break
        t += dt
    return reached, points


def check(m):
    """Fails loudly on anything out of bounds, overlapping, or outside the size rules."""
    problems = []
    for obj, fp in m.footprints:
        if not fp.inside(OX0 - 1e-6, OX1 + 1e-6, OZ0 - 1e-6, OZ1 + 1e-6):
            problems.append("out of bounds: %s at %s" % (obj["kind"], obj["pos"]))
    idx = Index(cell=10.0)
    for obj, fp in m.footprints:
        if idx.hits(fp, -0.01, 0):
            problems.append("overlap: %s at %s" % (obj["kind"], obj["pos"]))
        idx.add(fp)
    for obj in m.objects:
        if obj["tag"] in ("SplineMove", "SelfSplineMove"):
            if not obj.get("route") or len(obj["route"]) < 3 or obj["route"][0] != obj["pos"]:
                problems.append("bad route: %s at %s" % (obj["kind"], obj["pos"]))
        if obj["class"] != KINDS[obj["kind"]][3] and obj["class"] < 3:
            problems.append("unexpected class: %s" % obj)
    # Drive every route: the mover must stay in bounds and never pass through anything that stands still.
    still = Index(cell=10.0)
    for obj, fp in m.footprints:
        if obj["tag"] not in ("SplineMove", "SelfSplineMove"):
            still.add(fp)
    for obj in m.objects:
        route = obj.get("route")
        if not route:
            continue
        sx, _, sz = KINDS[obj["kind"]][:3]
        pts = [(p[0], p[2]) for p in route]
        bad = None
        for k in range(len(pts)):
            (x0, z0), (x1, z1) = pts[k], pts[(k + 1) % len(pts)]
            length = math.hypot(x1 - x0, z1 - z0)
            rot = heading(x1 - x0, z1 - z0) if length > 1e-6 else 0.0
            for step in range(int(length) + 1):
                t = step / length if length > 1e-6 else 0.0
                fp = Footprint(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, sx * obj["scale"], sz * obj["scale"], rot)
                if not fp.inside(OX0 - 0.01, OX1 + 0.01, OZ0 - 0.01, OZ1 + 0.01):
                    bad = "the map edge at (%.1f, %.1f)" % (fp.x, fp.z)
                elif still.hits(fp, -0.01, 0):
                    hit = [o["kind"] for o, f in m.footprints if o.get("route") is None and f.overlaps(fp, -0.01)]
                    bad = "%s at (%.1f, %.1f)" % ("/".join(hit) or "a zone", fp.x, fp.z)
                if bad:
                    break
            if bad:
                break
        if bad:
            problems.append("route of %s from %s runs into %s" % (obj["kind"], obj["pos"], bad))
    for s in m.spawn:
        for obj, fp in m.footprints:
            d = fp.distance_to(s[0], s[2])
            if d < 4.0 or (obj["class"] >= 2 and d < 7.0):
                problems.append("spawn %s too close to %s at %s" % (s, obj["kind"], obj["pos"]))
    if not 4 <= len(m.spawn) <= 6:
        problems.append("spawn count %d" % len(m.spawn))
    return problems


def summary(m, size, run_bot):
    counts = [0] * 5
    tags = {}
    kinds = {}
    for o in m.objects:
        counts[o["class"]] += 1
        tags[o["tag"]] = tags.get(o["tag"], 0) + 1
        kinds[o["kind"]] = kinds.get(o["kind"], 0) + 1
    print("%s (%s): %d objects, %d decor boxes, %d spawn points, %.0f KB" %
          (m.name, m.title, len(m.objects), len(m.decor), len(m.spawn), size / 1024.0))
    print("  per class 0..4: %s" % " ".join("%d" % c for c in counts))
    print("  per tag:        %s" % ", ".join("%s %d" % (k, tags[k]) for k in sorted(tags)))
    print("  per kind:       %s" % ", ".join("%s %d" % (k, kinds[k]) for k in KINDS if k in kinds))
    if run_bot:
        reached, points = bot(m)
        print("  greedy bot:     %s, %d points" % (
            ", ".join("level %d at %.0f s" % (lv, t) for lv, t in sorted(reached.items()) if lv > 1), points))


def preview(m, path, ppu=4):
    """Writes a top-down picture of the map (north up) as a PNG: decor, then every footprint."""
    import struct
    import zlib
    w, h = int((XMAX - XMIN) * ppu), int((ZMAX - ZMIN) * ppu)
    img = bytearray(bytes(int(c * 255) for c in m.ground) * (w * h))

    def fill(cx, cz, sx, sz, rot, color, shade=1.0):
        fp = Footprint(cx, cz, sx, sz, rot)
        rgb = bytes(max(0, min(255, int(c * 255 * shade))) for c in color)
        px0 = max(0, int((fp.x - fp.ex - XMIN) * ppu))
        px1 = min(w - 1, int((fp.x + fp.ex - XMIN) * ppu) + 1)
        pz0 = max(0, int((ZMAX - (fp.z + fp.ez)) * ppu))
        pz1 = min(h - 1, int((ZMAX - (fp.z - fp.ez)) * ppu) + 1)
        for py in range(pz0, pz1 + 1):
            wz = ZMAX - (py + 0.5) / ppu
            for px in range(px0, px1 + 1):
                wx = XMIN + (px + 0.5) / ppu
                dx, dz = wx - fp.x, wz - fp.z
                if abs(dx * fp.ax + dz * fp.az) <= fp.hx and abs(dx * fp.bx + dz * fp.bz) <= fp.hz:
                    k = (py * w + px) * 3
                    img[k:k + 3] = rgb

    for d in sorted(m.decor, key=lambda d: d["size"][1]):
        fill(d["pos"][0], d["pos"][2], d["size"][0], d["size"][2], d["rotY"], d["color"])
    for obj, fp in sorted(m.footprints, key=lambda p: p[0]["class"]):
        sx, _, sz = KINDS[obj["kind"]][:3]
        s = obj["scale"]
        fill(fp.x, fp.z, sx * s, sz * s, obj["rotY"], obj["color"], 0.6)
        if sx * s > 1.2 and sz * s > 1.2:
            fill(fp.x, fp.z, sx * s - 2.0 / ppu, sz * s - 2.0 / ppu, obj["rotY"], obj["color"])
    for x, _, z in m.spawn:
        fill(x, z, 2.5, 2.5, 45.0, (1.0, 0.0, 1.0))
    raw = b"".join(b"\x00" + bytes(img[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "content", "maps"))
    ap.add_argument("--no-bot", action="store_true", help="skip the greedy bot run")
    ap.add_argument("--preview", metavar="DIR", help="also draw each map from above into DIR/mapN.png")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    failed = False
    for n, build in enumerate((downtown, farm, military, harbour), start=1):
        m = build()
        size = m.write(os.path.join(args.out, "map%d.json" % n))
        summary(m, size, not args.no_bot)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            preview(m, os.path.join(args.preview, "map%d.png" % n))
        problems = check(m)
        for p in problems[:20]:
            print("  PROBLEM: " + p)
        if problems:
            print("  %d problems" % len(problems))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
