#!/usr/bin/env python3
"""Draws the backpack page's recycling entry (simple shapes, 3x) into images/: run from anywhere."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
SS = 4  # samples per pixel side


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) in points of the 1x picture (a from 0 to 1)."""
    pixels = bytearray(width * height * 4)
    scale = width / 80.0
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / scale
                    y = (py + (sy + 0.5) / SS) / scale
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            i = (py * width + px) * 4
            if acc[3] > 0:
                pixels[i:i + 3] = bytes(min(255, round(acc[c] / acc[3])) for c in range(3))
            pixels[i + 3] = min(255, round(acc[3] / n * 255))
    return pixels


def in_round_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return left <= x <= right and top <= y <= bottom and math.hypot(x - cx, y - cy) <= radius


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


ORANGE_TOP = (0xFF, 0xB3, 0x47)
ORANGE_BOTTOM = (0xFF, 0x7A, 0x1A)
WHITE = (0xFF, 0xFF, 0xFF)
BEAN = (0x8B, 0x4A, 0x1C)
BEAN_LIGHT = (0xC9, 0x7B, 0x3A)


def recycling_entrance(x, y):
    # A pill on a soft shadow; on it a white turning arrow and a bean.
    if in_round_rect(x, y, 2, 4, 78, 42, 19):
        cx, cy, r = 21.0, 23.0, 9.5
        d = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        # Two arcs of the circle with a gap at the upper right and the lower left.
        if abs(d - r) < 1.6 and not (290 <= angle <= 330 or 110 <= angle <= 150):
            return (*WHITE, 1)
        for tip, direction in (((cx + r * math.cos(math.radians(290)), cy + r * math.sin(math.radians(290))), 20),
                               ((cx + r * math.cos(math.radians(110)), cy + r * math.sin(math.radians(110))), 200)):
            # Arrow heads: small triangles pointing along the circle.
            tx, ty = tip
            dx, dy = x - tx, y - ty
            a = math.radians(direction)
            along = dx * math.cos(a) + dy * math.sin(a)
            across = -dx * math.sin(a) + dy * math.cos(a)
            if 0 <= along <= 4.5 and abs(across) <= (4.5 - along) * 0.9:
                return (*WHITE, 1)
        # The bean: an ellipse with a light seam.
        bx, by = 55.0, 23.0
        e = ((x - bx) / 12.0) ** 2 + ((y - by) / 9.0) ** 2
        if e <= 1:
            seam = abs((x - bx) * 0.6 + (y - by)) < 1.1 and e < 0.7
            return (*(BEAN_LIGHT if seam else BEAN), 1)
        t = (y - 4) / 38.0
        return (*mix(ORANGE_TOP, ORANGE_BOTTOM, t), 1)
    if in_round_rect(x, y - 1.5, 3, 5, 77, 43, 19):
        return (0, 0, 0, 0.12)
    return (0, 0, 0, 0)


def main():
    write_png(os.path.join(HERE, "ic_recycling_entrance.png"), 240, 132, render(240, 132, recycling_entrance))


if __name__ == "__main__":
    main()
