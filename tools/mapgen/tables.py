"""The tables the maps are made from: the kinds (content/maps/kinds.json, the one table of kind
sizes and classes, which the game's model builders read too), the tornado rules' numbers (from the
game's header match/player/TornadoRules.h), the play area and the gaps kept around each class."""

import json
import os
import re


# The kinds (natural size and size class of each) are read from content/maps/kinds.json, the one
# table of them that the game's model builders read too.
def load_kinds(path):
    """kind: (sx, sy, sz, class, what it is). sx is the width, sz the depth (front to back)."""
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    return {k: (v["size"][0], v["size"][1], v["size"][2], v["class"], v.get("what", "")) for k, v in table.items()}


def read_rules(path):
    """The tornado rules' tables of numbers from the game's header (one brace list a table)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()

    def table(name):
        m = re.search(r"\b%s\[\]\s*=\s*\{([^}]*)\}" % name, text)
        if not m:
            raise SystemExit("%s: no table %s" % (path, name))
        return [float(x.strip().rstrip("f")) for x in m.group(1).split(",")]
    return table


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
KINDS = load_kinds(os.path.join(ROOT, "content", "maps", "kinds.json"))
RULES = read_rules(os.path.join(ROOT, "match", "player", "TornadoRules.h"))
POINTS = [int(p) for p in RULES("kClassPoints")]


EDGE = 4.0                       # objects keep this far inside the play area
XMIN, XMAX, ZMIN, ZMAX = -200.0, 200.0, -112.0, 112.0
OX0, OX1, OZ0, OZ1 = XMIN + EDGE, XMAX - EDGE, ZMIN + EDGE, ZMAX - EDGE

# Default gaps kept around an object of each class.
MARGIN = [0.15, 0.3, 0.8, 1.0, 1.5]
