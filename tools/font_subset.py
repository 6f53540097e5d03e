#!/usr/bin/python3
"""Cuts the game's CJK font down to the characters it needs in the browser build.

Kept: ASCII, GB2312's symbol rows and its level 1 (the 3755 most common Chinese characters, what a
typed nickname will mostly use) and every other character that appears in the given source files
(the texts the game shows). A character outside the cut font is drawn as a box by the game.

    tools/font_subset.py --font wqy-microhei.ttc --out font.ttf SOURCE...
"""
import argparse
import os
import sys

from fontTools import subset, ttLib


def gb2312_characters():
    """Rows 1-9 (punctuation, full-width forms, kana, ...) and 16-55 (level 1 characters)."""
    chars = set()
    for row in list(range(0xA1, 0xAA)) + list(range(0xB0, 0xD8)):
        for cell in range(0xA1, 0xFF):
            try:
                chars.update(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # an unassigned code point
    return chars


def characters_in(paths):
    chars = set()
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7E and c != "\ufffd")
    return chars


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--font", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("sources", nargs="*")
    a = ap.parse_args()

    wanted = {chr(c) for c in range(0x20, 0x7F)} | gb2312_characters() | characters_in(a.sources)
    font = ttLib.TTFont(a.font, fontNumber=0, lazy=False)
    have = set()
    for table in font["cmap"].tables:
        if table.isUnicode():
            have.update(table.cmap.keys())
    codes = sorted(ord(c) for c in wanted if ord(c) in have)
    missing = sorted(c for c in characters_in(a.sources) if ord(c) not in have)

    options = subset.Options()
    options.hinting = False          # the game rasterises at many sizes itself
    options.layout_features = []     # no shaping: the game lays out glyph by glyph
    options.name_IDs = ["*"]         # keeps the copyright and licence notices
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # a font editor's timestamp
    sub = subset.Subsetter(options)
    sub.populate(unicodes=codes)
    sub.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    tmp = a.out + ".tmp"
    font.save(tmp)
    os.replace(tmp, a.out)
    print(f"font: {len(codes)} characters, {os.path.getsize(a.out) // 1024} KiB -> {a.out}", file=sys.stderr)
    if missing:
        print("font: not in the font (drawn as boxes): " + "".join(chr(c) if isinstance(c, int) else c for c in missing),
              file=sys.stderr)


if __name__ == "__main__":
    main()
