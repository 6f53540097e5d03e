"""Street grids (blocks between two-lane streets, parking strips, sidewalks) and the block
fillers that put houses, mid-rises, the downtown towers, parks, plazas, sites, the stadium and
the bus depot on a block."""

from .layout import FACING, cut_corners, shrink
from .palette import C_ASPHALT, C_LOT, C_PARK, C_PAVING, C_PLAZA, C_SITE, C_WALK, C_YELLOW
from .tables import OX0, OX1, OZ0, OZ1, XMAX, XMIN, ZMAX, ZMIN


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
                # A side along a road is noted and pulled in by half the road's width.
                edges = [x0, x1, z0, z1]
                sides = (("W", i > 0, self._x_road_at(x0, cz)),
                         ("E", i + 1 < len(ex) - 1, self._x_road_at(x1, cz)),
                         ("S", j > 0, self._z_road_at(z0, cx)),
                         ("N", j + 1 < len(ez) - 1, self._z_road_at(z1, cx)))
                for k, (letter, inner, on_road) in enumerate(sides):
                    if inner and on_road:
                        roads += letter
                        edges[k] += h if k % 2 == 0 else -h
                x0, x1, z0, z1 = edges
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
