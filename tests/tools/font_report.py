#!/usr/bin/python3
"""Prints what fontTools reads from a TrueType font, one fact per line.

Every table is decompiled (fontTools raises on what it cannot parse), so a
report is itself a check that the font is well formed.

  tables <tags in directory order>
  numGlyphs <n>
  numberOfHMetrics <n>
  indexToLocFormat <n>
  nonempty <glyph ids with an outline or components, ascending>
  cmap <code point>:<glyph id> ... (the Windows Unicode BMP subtable)
  advance <glyph id>:<advance> ... (glyphs listed in nonempty)
"""
import sys

from fontTools.ttLib import TTFont


def main(path):
    font = TTFont(path, lazy=False)
    for tag in font.keys():
        if tag != "GlyphOrder":
            font[tag]  # decompiles the table
    print("tables", " ".join(font.reader.keys()))
    print("numGlyphs", font["maxp"].numGlyphs)
    print("numberOfHMetrics", font["hhea"].numberOfHMetrics)
    print("indexToLocFormat", font["head"].indexToLocFormat)
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    nonempty = []
    for gid, name in enumerate(order):
        g = glyf[name]
        if g.isComposite() or g.numberOfContours > 0:
            nonempty.append(gid)
    print("nonempty", " ".join(str(g) for g in nonempty))
    entries = []
    if "cmap" in font:
        sub = font["cmap"].getcmap(3, 1)
        if sub is not None:
            for cp, name in sorted(sub.cmap.items()):
                entries.append("%d:%d" % (cp, font.getGlyphID(name)))
    print("cmap", " ".join(entries))
    hmtx = font["hmtx"]
    print("advance", " ".join("%d:%d" % (g, hmtx[order[g]][0]) for g in nonempty))


if __name__ == "__main__":
    main(sys.argv[1])
