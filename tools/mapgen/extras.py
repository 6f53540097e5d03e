"""Objects added last to a finished layout, at free spots off every mover's route, so that what
the map had before stays where it was (the buoys, the helicopters)."""

import math

from .layout import Footprint, Index, heading
from .tables import KINDS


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
