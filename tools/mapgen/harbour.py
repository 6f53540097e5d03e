"""Map 4, the harbour (海港码头)."""

from .extras import extras, more_helicopters, route_sweep
from .layout import Map, cut_corners, rect_loop, shrink
from .palette import C_ASPHALT, C_DEEP, C_DOCK, C_GRASS, C_LOT, C_PAVING, C_PLAZA, C_WATER, C_YELLOW, PALETTE
from .streets import Streets, fill_houses, fill_midrise
from .tables import XMAX, XMIN, ZMAX, ZMIN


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
