"""The map checks: objects inside the play area, no two footprints overlapping, routes that stay
in bounds and never run into anything standing still, spawn points clear of objects."""

import math

from .layout import Footprint, Index, heading
from .tables import KINDS, OX0, OX1, OZ0, OZ1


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
