#!/usr/bin/env python3
"""Draws the co-funding pages' images (simple shapes, 3x) into images/: run from anywhere."""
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


def render(width, height, shapes):
    """shapes: list of (inside(x, y) -> bool, (r, g, b, a)); later shapes paint over earlier ones."""
    pixels = bytearray(width * height * 4)
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = (0, 0, 0, 0)
                    for inside, c in shapes:
                        if inside(x, y):
                            colour = over(c, colour)
                    a = colour[3] / 255.0
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            i = (py * width + px) * 4
            if alpha > 0:
                pixels[i] = round(acc[0] / acc[3])
                pixels[i + 1] = round(acc[1] / acc[3])
                pixels[i + 2] = round(acc[2] / acc[3])
            pixels[i + 3] = round(alpha * 255)
    return pixels


def over(top, bottom):
    ta, ba = top[3] / 255.0, bottom[3] / 255.0
    a = ta + ba * (1 - ta)
    if a == 0:
        return (0, 0, 0, 0)
    mix = lambda t, b: round((t * ta + b * ba * (1 - ta)) / a)
    return (mix(top[0], bottom[0]), mix(top[1], bottom[1]), mix(top[2], bottom[2]), round(a * 255))


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rrect(l, t, r, b, radius):
    def inside(x, y):
        if not (l <= x <= r and t <= y <= b):
            return False
        qx = max(l + radius - x, 0, x - (r - radius))
        qy = max(t + radius - y, 0, y - (b - radius))
        return qx * qx + qy * qy <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def thick_line(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


ORANGE = (0xFF, 0x99, 0x00, 255)
DEEP = (0xD5, 0x7B, 0x0F, 255)
PALE = (0xFF, 0xF4, 0xE5, 255)
WHITE = (255, 255, 255, 255)
GREEN = (0x00, 0xBB, 0x30, 255)


def card():
    # A construction card: an orange card with a folded corner and a white brick pattern.
    s = 72
    shapes = [(rrect(10, 6, 62, 66, 8), ORANGE),
              (polygon([(46, 6), (62, 22), (46, 22)]), DEEP),
              (rrect(20, 30, 52, 38, 2), WHITE),
              (rrect(20, 42, 34, 50, 2), WHITE),
              (rrect(38, 42, 52, 50, 2), WHITE),
              (rrect(20, 54, 52, 60, 2), (255, 255, 255, 160))]
    write_png(os.path.join(HERE, "ic_funding_card.png"), s, s, render(s, s, shapes))


def arrow():
    # The bubble's pointer: a pale orange triangle pointing down.
    w, h = 42, 24
    write_png(os.path.join(HERE, "ic_funding_arrow.png"), w, h,
              render(w, h, [(polygon([(0, 0), (42, 0), (21, 24)]), PALE)]))


def complete():
    # A round "done" stamp: a green double ring with a tick, slightly transparent.
    s = 198
    c = s / 2
    stamp = (0x00, 0xBB, 0x30, 200)
    shapes = [(circle(c, c, 92), (0x00, 0xBB, 0x30, 28)),
              (ring(c, c, 92, 8), stamp),
              (ring(c, c, 76, 4), stamp),
              (thick_line(62, 102, 88, 128, 16), stamp),
              (thick_line(88, 128, 140, 74, 16), stamp)]
    write_png(os.path.join(HERE, "ic_funding_complete.png"), s, s, render(s, s, shapes))


def custom_text():
    # The like-word preview: a soft orange disc with a heart above the word's pill.
    s = 360
    shapes = [(circle(180, 180, 170), (0xFF, 0xF4, 0xE5, 255)),
              (circle(180, 180, 130), (0xFF, 0xE2, 0xB8, 255)),
              (circle(150, 130, 34), ORANGE),
              (circle(210, 130, 34), ORANGE),
              (polygon([(118, 142), (242, 142), (180, 210)]), ORANGE),
              (circle(96, 82, 10), (0xFF, 0xC9, 0x66, 255)),
              (circle(268, 96, 7), (0xFF, 0xC9, 0x66, 255)),
              (circle(282, 214, 12), (0xFF, 0xC9, 0x66, 255))]
    write_png(os.path.join(HERE, "ic_funding_custom_text.png"), s, s, render(s, s, shapes))


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    card()
    arrow()
    complete()
    custom_text()
