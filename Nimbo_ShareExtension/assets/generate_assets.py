#!/usr/bin/env python3
"""Draws the share extension's images (simple shapes, our own artwork): the sheet's glyphs and
the link card's placeholder cover into Assets/, and the share runner's sample pictures and
fixture cover into host/share_extension/.

Run from anywhere: python3 Nimbo_ShareExtension/assets/generate_assets.py
Glyphs are drawn at 3x with 4x4 supersampling; they are templates (black on clear) that the
sheet tints.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SAMPLES = 4


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def glyph(path, size, inside):
    """inside(x, y) in unit coordinates (0..1) -> covered?"""
    pixels = []
    for y in range(size):
        for x in range(size):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size):
                        hits += 1
            pixels.append((0, 0, 0, round(255 * hits / (SAMPLES * SAMPLES))))
    write_png(path, size, size, pixels)


def xmark(x, y):
    w = 0.09
    return min(segment_distance(x, y, 0.18, 0.18, 0.82, 0.82),
               segment_distance(x, y, 0.82, 0.18, 0.18, 0.82)) < w


def chevron(x, y):
    w = 0.1
    return min(segment_distance(x, y, 0.36, 0.14, 0.68, 0.5),
               segment_distance(x, y, 0.68, 0.5, 0.36, 0.86)) < w


def trash(x, y):
    lid = 0.16 <= y <= 0.26 and 0.12 <= x <= 0.88
    handle = 0.06 <= y <= 0.18 and 0.38 <= x <= 0.62
    body_top, body_bottom = 0.3, 0.92
    inset = 0.2 + (y - body_top) * 0.08
    body = body_top <= y <= body_bottom and inset <= x <= 1 - inset
    return lid or handle or body


def placeholder_cover(path, size):
    pixels = []
    for y in range(size):
        for x in range(size):
            u, v = x / size, y / size
            colour = (229, 229, 234, 255)
            # A mountain and a sun, in a lighter grey.
            if v > 0.72 - 0.5 * (0.5 - abs(u - 0.42)) and v < 0.8:
                colour = (199, 199, 204, 255)
            if math.hypot(u - 0.7, v - 0.32) < 0.09:
                colour = (199, 199, 204, 255)
            pixels.append(colour)
    write_png(path, size, size, pixels)


def photo(path, width, height, alpha=False):
    """A sample picture: sky, hills and a sun; with alpha, a round sticker on clear."""
    pixels = []
    for y in range(height):
        for x in range(width):
            u, v = x / width, y / height
            hill = 0.62 + 0.08 * math.sin(u * 7.0) + 0.05 * math.sin(u * 17.0 + 1.0)
            if v < hill:
                sky = int(140 + 90 * v)
                colour = (90 + int(60 * v), sky, 235, 255)
                if math.hypot(u - 0.75, v - 0.25) < 0.09:
                    colour = (255, 214, 90, 255)
            else:
                colour = (60, 150 + int(50 * (1 - v)), 80, 255)
            if alpha:
                d = math.hypot(u - 0.5, v - 0.5)
                a = 255 if d < 0.42 else max(0, int(255 * (0.5 - d) / 0.08)) if d < 0.5 else 0
                colour = (colour[0], colour[1], colour[2], a)
            pixels.append(colour)
    write_png(path, width, height, pixels)


def main():
    assets = os.path.join(HERE, "Assets")
    glyph(os.path.join(assets, "icon_xmark.png"), 51, xmark)
    glyph(os.path.join(assets, "icon_chevron_right.png"), 36, chevron)
    glyph(os.path.join(assets, "icon_trash_fill.png"), 33, trash)
    placeholder_cover(os.path.join(assets, "ic_share_pic_default.png"), 210)
    runner = os.path.join(ROOT, "host", "share_extension")
    photo(os.path.join(runner, "samples", "sample_photo.png"), 480, 320)
    photo(os.path.join(runner, "samples", "sample_sticker.png"), 240, 240, alpha=True)
    photo(os.path.join(runner, "fixtures", "plain", "images", "cover.png"), 210, 210)


if __name__ == "__main__":
    main()
