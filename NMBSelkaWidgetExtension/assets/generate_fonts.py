#!/usr/bin/env python3
"""Draws the two fonts of the widget extension's bundle (our own pixel artwork) as TrueType files.

  generate_fonts.py OUT_DIR

writes OUT_DIR/kelo.ttf (family "kelo": the radio mascot, one frame of its animation for each
digit) and OUT_DIR/selka_lcd.ttf (family "Selka LCD": the radio's LCD font on a 12-pixel em: its
digits and the few signs of the timer drawn here on a 5 x 7 grid, and the Chinese characters,
letters and punctuation of GB 2312 as the 12-pixel monochrome bitmaps of the system's CJK font,
so an LCD line keeps the pixel font's height instead of the fallback's). The build runs this into
its build folder; the fonts are never committed. Needs fontTools and Pillow (Debian:
python3-fonttools, python3-pil) and a Noto CJK font found by fontconfig (fonts-noto-cjk).
"""
import os
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000


def rectangles(rows):
    """The lit pixels of a bitmap (rows top first, '#' lit) as rectangles (x, y, w, h) in
    pixels from the top left, runs of a row merged, equal runs of neighbouring rows merged."""
    runs = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            if row[x] != "#":
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == "#":
                x += 1
            runs.append([start, y, x - start, 1])
    merged = []
    for run in runs:
        for m in merged:
            if m[0] == run[0] and m[2] == run[2] and m[1] + m[3] == run[1]:
                m[3] += 1
                break
        else:
            merged.append(run)
    return merged


def glyph_from_bitmap(rows, pixel, top, left=0):
    """A TrueType glyph of the bitmap: each pixel `pixel` units, the first row's top at `top`
    units above the baseline. Outer contours run clockwise, as TrueType wants."""
    pen = TTGlyphPen(None)
    for x, y, w, h in rectangles(rows):
        x0 = left + x * pixel
        x1 = left + (x + w) * pixel
        y1 = top - y * pixel
        y0 = top - (y + h) * pixel
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def glyph_from_mask(mask, origin, ascent, pixel):
    """A TrueType glyph of a monochrome mask whose top-left pixel lies at `origin` (pixels, y
    down from the line's top, the baseline `ascent` pixels below that top)."""
    width, height = mask.size
    rows = ["".join("#" if mask.getpixel((x, y)) else "." for x in range(width))
            for y in range(height)]
    return glyph_from_bitmap(rows, pixel, top=(ascent - origin[1]) * pixel, left=origin[0] * pixel)


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build(path, family, glyphs, advances, ascent, descent, units_per_em=UNITS_PER_EM):
    """glyphs: name -> (glyph, codepoints)."""
    order = [".notdef"] + [n for n in glyphs if n != ".notdef"]
    fb = FontBuilder(units_per_em, isTTF=True)
    fb.setupGlyphOrder(order)
    cmap = {}
    for name, (_, codepoints) in glyphs.items():
        for cp in codepoints:
            cmap[cp] = name
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: glyphs[name][0] for name in order})
    metrics = {}
    glyf = fb.font["glyf"]
    for name in order:
        g = glyf[name]
        g.recalcBounds(glyf)
        metrics[name] = (advances[name], getattr(g, "xMin", 0) or 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(version=4, sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent, fsSelection=0x40 | 0x80)
    fb.setupPost()
    fb.save(path)


# --- The LCD font: 5 x 7 pixels a character, one pixel 100 units, a 6-pixel advance. ---------

LCD_GLYPHS = {
    "0": ["#####", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#####"],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": ["#####", "....#", "....#", "#####", "#....", "#....", "#####"],
    "3": ["#####", "....#", "....#", ".####", "....#", "....#", "#####"],
    "4": ["#...#", "#...#", "#...#", "#####", "....#", "....#", "....#"],
    "5": ["#####", "#....", "#....", "#####", "....#", "....#", "#####"],
    "6": ["#####", "#....", "#....", "#####", "#...#", "#...#", "#####"],
    "7": ["#####", "....#", "...#.", "..#..", "..#..", "..#..", "..#.."],
    "8": ["#####", "#...#", "#...#", "#####", "#...#", "#...#", "#####"],
    "9": ["#####", "#...#", "#...#", "#####", "....#", "....#", "#####"],
    ":": [".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."],
    ".": [".....", ".....", ".....", ".....", ".....", "..#..", "..#.."],
    "·": [".....", ".....", ".....", "..#..", ".....", ".....", "....."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
}
LCD_NAMES = {"0": "zero", "1": "one", "2": "two", "3": "three", "4": "four", "5": "five",
             "6": "six", "7": "seven", "8": "eight", "9": "nine", ":": "colon",
             ".": "period", "·": "periodcentered", "-": "hyphen", "/": "slash"}


def cjk_source():
    """The file and face index of the system's Simplified Chinese Noto CJK font."""
    found = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", "Noto Sans CJK SC"],
                           check=True, capture_output=True, text=True).stdout.split("\n")
    if len(found) < 2 or "CJK" not in found[0]:
        sys.exit("generate_fonts.py: no Noto Sans CJK SC font (fonts-noto-cjk)")
    return found[0], int(found[1] or 0)


def gb2312_characters():
    """Every character of GB 2312 (symbols, full-width forms, kana, Chinese characters) and
    printable ASCII."""
    chars = [chr(c) for c in range(0x21, 0x7F)]
    for high in range(0xA1, 0xF8):
        for low in range(0xA1, 0xFF):
            try:
                chars.append(bytes([high, low]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def lcd_font(path):
    from PIL import ImageFont

    em = 12  # pixels
    pixel = 100
    source, index = cjk_source()
    font = ImageFont.truetype(source, em, index=index)
    ascent = 11  # pixels above the baseline a line holds; 2 below
    glyphs = {".notdef": (empty_glyph(), []), "space": (empty_glyph(), [0x20, 0xA0])}
    advances = {".notdef": 6 * pixel, "space": 6 * pixel}
    for char, rows in LCD_GLYPHS.items():
        name = LCD_NAMES[char]
        glyphs[name] = (glyph_from_bitmap(rows, pixel, top=7 * pixel, left=pixel // 2),
                        [ord(char)])
        advances[name] = 6 * pixel
    # The source's own line top lies its ascent above the baseline.
    source_ascent = font.getmetrics()[0]
    for char in gb2312_characters():
        if char in LCD_GLYPHS:
            continue
        mask, offset = font.getmask2(char, mode="1")
        name = "uni%04X" % ord(char)
        origin = (offset[0], offset[1] - (source_ascent - ascent))
        glyphs[name] = (glyph_from_mask(mask, origin, ascent, pixel), [ord(char)])
        advances[name] = int(round(font.getlength(char))) * pixel
    # A line is 13 pixels of the 12-pixel em: three LCD lines (11, 12 and 11 points) fit the
    # panel's 40 points.
    build(path, "Selka LCD", glyphs, advances, ascent=ascent * pixel, descent=2 * pixel,
          units_per_em=em * pixel)


# --- The mascot: ten frames on a 12 x 12 grid, one pixel 75 units, one frame per digit. --------

def mascot_frame(k):
    """Frame k: the mascot hops (up on odd frames) and its tail swings through five places; it
    blinks on frames 4 and 9. Every frame differs from the next."""
    size = 12
    grid = [["."] * size for _ in range(size)]

    def lit(x, y):
        if 0 <= x < size and 0 <= y < size:
            grid[y][x] = "#"

    def clear(x, y):
        if 0 <= x < size and 0 <= y < size:
            grid[y][x] = "."

    lift = 1 if k % 2 else 0
    # Ears, head and body: a round blob from row 1 to row 10.
    for x in (2, 3, 8, 9):
        lit(x, 1 - lift)
    for y in range(2, 10):
        inset = 1 if y in (2, 9) else 0
        for x in range(1 + inset, 11 - inset):
            lit(x, y - lift)
    # Eyes (holes in the body), shut on the blink frames.
    if k in (4, 9):
        for x in (3, 4, 7, 8):
            clear(x, 5 - lift)
    else:
        for x, y in ((3, 4), (3, 5), (8, 4), (8, 5)):
            clear(x, y - lift)
    # Feet on the ground, apart when it hops.
    for x in ((3, 4, 7, 8) if not lift else (2, 3, 8, 9)):
        lit(x, 11 - lift if lift else 10)
    # Tail: five places along the right side.
    tail_y = (9, 8, 7, 6, 7)[k % 5]
    lit(11, tail_y - lift)
    lit(11, tail_y - 1 - lift)
    return ["".join(row) for row in grid]


def kelo_font(path):
    pixel = 75
    glyphs = {".notdef": (empty_glyph(), []), "space": (empty_glyph(), [0x20, 0xA0]),
              "colon": (empty_glyph(), [ord(":")])}
    advances = {".notdef": 1000, "space": 1000, "colon": 1000}
    for k in range(10):
        name = LCD_NAMES[str(k)]
        glyphs[name] = (glyph_from_bitmap(mascot_frame(k), pixel, top=900, left=50), [ord(str(k))])
        advances[name] = 1000
    # One em a line: the 40-point mascot fits its 47.5-point window.
    build(path, "kelo", glyphs, advances, ascent=900, descent=100)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate_fonts.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    kelo_font(os.path.join(out, "kelo.ttf"))
    lcd_font(os.path.join(out, "selka_lcd.ttf"))


if __name__ == "__main__":
    main()
