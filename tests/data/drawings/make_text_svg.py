#!/usr/bin/env python3
"""Writes a word set in DejaVu Sans Bold as an SVG of one path per glyph, the
way a vector editor writes text converted to paths (each glyph a path of
several subpaths, holes drawn the other way round, fill-rule nonzero).

    python3 make_text_svg.py WORD OUT.svg
"""
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 72.0


def main(word, out):
    font = TTFont(FONT)
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = SIZE / font["head"].unitsPerEm
    ascent = font["hhea"].ascent * scale
    x = 4.0
    paths = []
    for ch in word:
        name = cmap[ord(ch)]
        pen = SVGPathPen(glyphs)
        # Font units grow upward; SVG's y grows downward.
        glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, ascent + 4)))
        paths.append(pen.getCommands())
        x += glyphs[name].width * scale
    width = int(x + 4)
    height = int(SIZE * 1.25)
    with open(out, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n')
        f.write(f'  <g id="text" aria-label="{word}" style="fill:#1a1a1a">\n')
        for i, d in enumerate(paths):
            f.write(f'    <path id="glyph{i}" d="{d}"/>\n')
        f.write("  </g>\n</svg>\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
