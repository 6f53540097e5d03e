"""Map 3, the military base (军事基地)."""

from .extras import extras, route_sweep
from .layout import Map, cut_corners, rect_loop
from .palette import BASE_BUILDING, C_ASPHALT, C_CONCRETE, C_MARK, C_PAVING, C_RUNWAY, OLIVE, PALETTE
from .streets import Streets, any_rot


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
