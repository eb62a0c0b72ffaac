#!/usr/bin/env python3
"""Writes a TrueType font the raster tests register at run time: family "Raster Test Wide", no
system has it, whose one glyph, "W", is a filled box two ems wide, so text set in it is told
apart from any fallback by its width.

  make_test_font.py OUT_FILE

Needs fontTools (Debian: python3-fonttools). The build writes it into its build folder.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000


def box(width, height):
    pen = TTGlyphPen(None)
    if width and height:
        pen.moveTo((0, 0))
        pen.lineTo((0, height))
        pen.lineTo((width, height))
        pen.lineTo((width, 0))
        pen.closePath()
    return pen.glyph()


def main(out):
    fb = FontBuilder(EM, isTTF=True)
    order = [".notdef", "W"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord("W"): "W"})
    fb.setupGlyf({".notdef": box(0, 0), "W": box(2 * EM, 700)})
    fb.setupHorizontalMetrics({".notdef": (EM // 2, 0), "W": (2 * EM, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    fb.setupNameTable({"familyName": "Raster Test Wide", "styleName": "Regular"})
    fb.setupOS2(version=4, sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0,
                usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
