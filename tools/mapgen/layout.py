"""The map being built: seeded draws, footprints and their grid, and `Map`, which places decor
boxes, keep-out zones, spawn points, objects and movers, refusing any object that leaves the play
area or overlaps what stands there (with the gap its class keeps). Also the small geometry
helpers the layouts share (rounding, lane loops round a rectangle, cut corners)."""

import math
import random

from .palette import LAYER, PALETTE
from .tables import KINDS, MARGIN, OX0, OX1, OZ0, OZ1, XMAX, XMIN, ZMAX, ZMIN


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
