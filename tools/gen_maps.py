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

Parts (tools/mapgen/, one concept a module):
    tables      kinds.json, the rules' numbers, the play area and the gaps per class
    palette     decor layers and colours, each kind's body colours
    layout      the map being built: seeded draws, footprints, placement, movers
    streets     street grids and the block fillers
    extras      objects added last, off every route
    downtown, farm, military, harbour    the four layouts
    bot         the greedy three-minute bot
    check       the map checks
    writer      the map file, the printed summary, the PNG preview
"""

import argparse
import os
import sys

from mapgen.check import check
from mapgen.downtown import downtown
from mapgen.farm import farm
from mapgen.harbour import harbour
from mapgen.military import military
from mapgen.writer import preview, summary, write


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
        size = write(m, os.path.join(args.out, "map%d.json" % n))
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
