"""Map 2, the farm village (田园农场): fields with tractors, farmsteads, a village."""

from .extras import extras, more_helicopters, route_sweep
from .layout import Map, cut_corners, rect_loop, shrink
from .palette import C_CONCRETE, C_COUNTRY, C_DIRT, C_FIELDS, C_GRASS, C_PAVING, C_WATER
from .streets import any_rot
from .tables import XMAX, XMIN, ZMAX, ZMIN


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
