#!/usr/bin/python3
"""Draws the browser build's home-screen icons (web/icons/icon-192.png, icon-512.png): a grey
funnel of swirling rings on a sky-blue square, with a little yellow city at its foot.

    tools/web_icons.py            rewrites both icons
"""
import math
import os
import struct
import zlib


def png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x / size, y / size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def icon(u, v):
    sky = (int(58 + 40 * v), int(141 + 30 * v), int(224 - 20 * v))
    if v > 0.80:  # the ground and its houses
        house = (u * 9) % 1.0 < 0.55 and v > 0.86 - 0.04 * math.sin(u * 23)
        return (255, 210, 63) if house else (76, 175, 80)
    # The funnel: wide at the top (v = 0.15), narrow at the ground (v = 0.8), leaning as it swirls.
    t = (v - 0.15) / 0.65
    if 0 <= t <= 1:
        centre = 0.5 + 0.06 * math.sin(t * 5.0)
        half = 0.36 * (1 - t) ** 1.3 + 0.04
        d = abs(u - centre) / half
        if d < 1:
            ring = 0.5 + 0.5 * math.sin(t * 40 - d * 3)
            g = int(200 + 45 * ring - 40 * d)
            return (g, g, min(255, g + 12))
    return sky


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        png(os.path.join(out, f"icon-{size}.png"), size, icon)
