"""Map 1, downtown (繁华都市): a street grid of towers, plazas, a stadium and houses."""

from .extras import extras, more_helicopters, route_sweep
from .layout import Map, rect_loop
from .palette import C_GRASS, C_PAVING
from .streets import (Streets, fill_bus_depot, fill_cbd, fill_houses, fill_midrise, fill_park, fill_plaza, fill_site,
                      fill_stadium)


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
