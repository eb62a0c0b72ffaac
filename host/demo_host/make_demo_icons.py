#!/usr/bin/env python3
"""Draws the demo pages' host icons in host/fixtures/images/ (simple shapes at 3x scale)."""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, size, shade):
    """shade(x, y) -> (r, g, b, a) for a point of the unit square; 4x4 supersampled."""
    rows = bytearray()
    n = 4
    for y in range(size):
        rows.append(0)
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3] > 0:
                rows += bytes(round(acc[i] / acc[3]) for i in range(3))
            else:
                rows += b"\0\0\0"
            rows.append(round(alpha * 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


CLEAR = (0, 0, 0, 0)
DARK = (0x1F, 0x1F, 0x1F)
ORANGE = (0xFF, 0x90, 0x00)
LIGHT = (0xDD, 0xDD, 0xDD)


def arrow_back(x, y):
    d = min(segment_distance(x, y, 0.62, 0.2, 0.32, 0.5),
            segment_distance(x, y, 0.32, 0.5, 0.62, 0.8))
    return (*DARK, 1) if d < 0.045 else CLEAR


def star_edge(x, y):
    """Whether the point is inside the star."""
    # A five-pointed star: inside when the point lies within the straight edge from the notch to
    # the tip of its fifth of the circle.
    dx, dy = x - 0.5, 0.53 - y
    r = math.hypot(dx, dy)
    half = math.pi / 5
    angle = math.atan2(dx, dy) % (2 * half)
    a = angle if angle <= half else 2 * half - angle
    outer, inner = 0.48, 0.2
    ax, ay = inner * math.sin(half), inner * math.cos(half)
    ex, ey = -ax, outer - ay
    ux, uy = math.sin(a), math.cos(a)
    edge = (ax * ey - ay * ex) / (ux * ey - uy * ex)
    return r <= edge


def star(x, y):
    return (*ORANGE, 1) if star_edge(x, y) else CLEAR


def half_star(x, y):
    if not star_edge(x, y):
        return CLEAR
    return (*ORANGE, 1) if x < 0.5 else (*LIGHT, 1)


def empty_star(x, y):
    return (*LIGHT, 1) if star_edge(x, y) else CLEAR


def main(folder):
    folder = Path(folder)
    png(folder / "ic_arrow_back.png", 72, arrow_back)
    png(folder / "ic_rate_medium_full.png", 45, star)
    png(folder / "ic_rate_small_full.png", 36, star)
    png(folder / "ic_rate_small_half.png", 36, half_star)
    png(folder / "ic_rate_small_empty.png", 36, empty_star)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parents[1] / "fixtures" / "images")
