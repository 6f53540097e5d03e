"""A greedy bot that plays a map for three minutes with the game's level table, reach and points:
it heads for the best nearby catch and ignores rivals and fleeing people, so it is an upper bound
for a good player."""

import math

from .layout import Index
from .tables import POINTS, RULES


# The bot's reach at each level 1..5: a level-1 tornado's, grown by the game's level scales.
LEVEL_REACH = [0.75]
for _f in RULES("kLevelScale")[2:]:
    LEVEL_REACH.append(LEVEL_REACH[-1] * _f)
# Experience needed at levels 1..4 to reach the next.
NEED = [int(e) for e in RULES("kExpNeeded")[1:5]]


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
