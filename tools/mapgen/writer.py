"""Output: the map file (one object a line, so a change to a layout reads well in a diff), the
printed summary of a map, and a top-down PNG preview."""

import json

from .bot import bot
from .layout import Footprint, r3
from .tables import KINDS, XMAX, XMIN, ZMAX, ZMIN


def write(m, path):
    """Writes the map file; returns its size in bytes."""
    def rows(items):
        return ",\n".join("    " + json.dumps(o, ensure_ascii=False, separators=(", ", ": ")) for o in items)
    text = "{\n"
    text += '  "name": %s,\n' % json.dumps(m.name)
    text += '  "title": %s,\n' % json.dumps(m.title, ensure_ascii=False)
    text += '  "ground": %s,\n' % json.dumps([r3(c) for c in m.ground])
    text += '  "decor": [\n%s\n  ],\n' % rows(m.decor)
    text += '  "objects": [\n%s\n  ],\n' % rows(m.objects)
    text += '  "spawn": %s\n' % json.dumps(m.spawn)
    text += "}\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return len(text.encode("utf-8"))


def summary(m, size, run_bot):
    counts = [0] * 5
    tags = {}
    kinds = {}
    for o in m.objects:
        counts[o["class"]] += 1
        tags[o["tag"]] = tags.get(o["tag"], 0) + 1
        kinds[o["kind"]] = kinds.get(o["kind"], 0) + 1
    print("%s (%s): %d objects, %d decor boxes, %d spawn points, %.0f KB" %
          (m.name, m.title, len(m.objects), len(m.decor), len(m.spawn), size / 1024.0))
    print("  per class 0..4: %s" % " ".join("%d" % c for c in counts))
    print("  per tag:        %s" % ", ".join("%s %d" % (k, tags[k]) for k in sorted(tags)))
    print("  per kind:       %s" % ", ".join("%s %d" % (k, kinds[k]) for k in KINDS if k in kinds))
    if run_bot:
        reached, points = bot(m)
        print("  greedy bot:     %s, %d points" % (
            ", ".join("level %d at %.0f s" % (lv, t) for lv, t in sorted(reached.items()) if lv > 1), points))


def preview(m, path, ppu=4):
    """Writes a top-down picture of the map (north up) as a PNG: decor, then every footprint."""
    import struct
    import zlib
    w, h = int((XMAX - XMIN) * ppu), int((ZMAX - ZMIN) * ppu)
    img = bytearray(bytes(int(c * 255) for c in m.ground) * (w * h))

    def fill(cx, cz, sx, sz, rot, color, shade=1.0):
        fp = Footprint(cx, cz, sx, sz, rot)
        rgb = bytes(max(0, min(255, int(c * 255 * shade))) for c in color)
        px0 = max(0, int((fp.x - fp.ex - XMIN) * ppu))
        px1 = min(w - 1, int((fp.x + fp.ex - XMIN) * ppu) + 1)
        pz0 = max(0, int((ZMAX - (fp.z + fp.ez)) * ppu))
        pz1 = min(h - 1, int((ZMAX - (fp.z - fp.ez)) * ppu) + 1)
        for py in range(pz0, pz1 + 1):
            wz = ZMAX - (py + 0.5) / ppu
            for px in range(px0, px1 + 1):
                wx = XMIN + (px + 0.5) / ppu
                dx, dz = wx - fp.x, wz - fp.z
                if abs(dx * fp.ax + dz * fp.az) <= fp.hx and abs(dx * fp.bx + dz * fp.bz) <= fp.hz:
                    k = (py * w + px) * 3
                    img[k:k + 3] = rgb

    for d in sorted(m.decor, key=lambda d: d["size"][1]):
        fill(d["pos"][0], d["pos"][2], d["size"][0], d["size"][2], d["rotY"], d["color"])
    for obj, fp in sorted(m.footprints, key=lambda p: p[0]["class"]):
        sx, _, sz = KINDS[obj["kind"]][:3]
        s = obj["scale"]
        fill(fp.x, fp.z, sx * s, sz * s, obj["rotY"], obj["color"], 0.6)
        if sx * s > 1.2 and sz * s > 1.2:
            fill(fp.x, fp.z, sx * s - 2.0 / ppu, sz * s - 2.0 / ppu, obj["rotY"], obj["color"])
    for x, _, z in m.spawn:
        fill(x, z, 2.5, 2.5, 45.0, (1.0, 0.0, 1.0))
    raw = b"".join(b"\x00" + bytes(img[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
