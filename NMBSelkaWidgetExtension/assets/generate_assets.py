#!/usr/bin/env python3
"""Draws the widget extension's asset images (simple shapes, our own artwork) into Assets/.

Run from anywhere: python3 NMBSelkaWidgetExtension/assets/generate_assets.py
Images are drawn at 3x (one point = three pixels) with 4x4 supersampling per pixel.
"""
import math
import os
import struct
import zlib

SCALE = 3
SAMPLES = 4
HERE = os.path.dirname(os.path.abspath(__file__))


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
    with open(path, "wb") as f:
        f.write(png)


def render(name, width_pt, height_pt, layers, folder=None):
    """layers: list of (inside(x, y) -> bool in points, (r, g, b, a)), painted in order."""
    w, h = width_pt * SCALE, height_pt * SCALE
    pixels = []
    for py in range(h):
        for px in range(w):
            r = g = b = a = 0.0
            for inside, (cr, cg, cb, ca) in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (px + (sx + 0.5) / SAMPLES) / SCALE
                        y = (py + (sy + 0.5) / SAMPLES) / SCALE
                        if inside(x, y):
                            hits += 1
                cover = hits / (SAMPLES * SAMPLES) * (ca / 255.0)
                if cover == 0:
                    continue
                # Source-over on premultiplied values.
                r = cr / 255.0 * cover + r * (1 - cover)
                g = cg / 255.0 * cover + g * (1 - cover)
                b = cb / 255.0 * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                pixels.append(bytes([round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255)]))
            else:
                pixels.append(bytes([0, 0, 0, 0]))
    write_png(os.path.join(folder or os.path.join(HERE, "Assets"), name + ".png"), w, h, pixels)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def star(cx, cy, outer, inner):
    points = []
    for k in range(10):
        angle = -math.pi / 2 + k * math.pi / 5
        radius = outer if k % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(points)


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def either(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


GREEN = (0x00, 0xB5, 0x1D, 255)
WHITE = (255, 255, 255, 255)
STAR = (0xFF, 0xAC, 0x2D, 255)
STAR_EMPTY = (0xD8, 0xD8, 0xD8, 255)


def logo():
    # Lock-screen logo: a rounded tile with a film frame and a play mark, 16 x 16 points.
    tile = rounded_rect(0, 0, 16, 16, 4)
    frame = minus(rounded_rect(3, 4, 13, 12, 1.5), rounded_rect(4.3, 5.3, 11.7, 10.7, 0.8))
    play = polygon([(6.8, 6.2), (6.8, 9.8), (9.8, 8.0)])
    render("ic_widgets_logo", 16, 16, [(tile, WHITE), (frame, (0, 0, 0, 255)), (play, (0, 0, 0, 255))])


def default_image():
    # Poster placeholder: a light tile with a mountain and a sun, 60 x 84 points (a poster's shape).
    tile = rounded_rect(0, 0, 60, 84, 4)
    sun = circle(40, 32, 5)
    mountains = either(polygon([(10, 56), (24, 36), (38, 56)]), polygon([(28, 56), (40, 44), (52, 56)]))
    render("ic_widget_img_default", 60, 84,
           [(tile, (0xEE, 0xEE, 0xEE, 255)), (sun, (0xCC, 0xCC, 0xCC, 255)), (mountains, (0xBB, 0xBB, 0xBB, 255))])


def quote():
    # An opening quotation mark: two dots with tails, 20 x 16 points.
    def mark(cx):
        dot = circle(cx, 10, 3.6)
        tail = polygon([(cx - 3.4, 9.2), (cx + 1.2, 2.0), (cx + 3.0, 3.2), (cx + 0.2, 9.6)])
        return either(dot, tail)
    render("ic_quote_widget", 20, 16, [(either(mark(5.5), mark(14.5)), (0xFF, 0xFF, 0xFF, 200))])


def rates():
    outer, inner = 5.5, 2.3
    shape = star(6, 6.3, outer, inner)
    render("ic_rate_full", 12, 12, [(shape, STAR)])
    render("ic_rate_empty", 12, 12, [(shape, STAR_EMPTY)])
    render("ic_rate_half", 12, 12,
           [(shape, STAR_EMPTY), (both(shape, lambda x, y: x <= 6), STAR)])


def grant_icon():
    # The demo grant dialog's icon (served by the runner's API fixtures): a padlock on a green
    # tile, 30 x 30 points.
    folder = os.path.join(HERE, "..", "..", "host", "selka_widget", "fixtures", "grant", "images")
    os.makedirs(folder, exist_ok=True)
    tile = rounded_rect(0, 0, 30, 30, 7)
    shackle = minus(rounded_rect(9.5, 6, 20.5, 18, 5.5), rounded_rect(12, 8.5, 18, 18, 3))
    body = rounded_rect(7.5, 13.5, 22.5, 24.5, 2.5)
    hole = either(circle(15, 18, 1.8), polygon([(14.2, 18.5), (15.8, 18.5), (16.3, 22), (13.7, 22)]))
    render("grant_icon", 30, 30, [(tile, GREEN), (shackle, WHITE), (body, WHITE), (hole, GREEN)], folder)


def hot_rank_icons():
    # The hot rank's header icon (a podium on an orange tile, 14 x 14 points), the header's
    # forward arrow (a chevron, drawn as a template), and the four trend marks (12 x 12 points).
    tile = rounded_rect(0, 0, 14, 14, 3.5)
    podium = either(rounded_rect(5, 3.5, 9, 11, 0.6), rounded_rect(1.8, 6.5, 5, 11, 0.6),
                    rounded_rect(9, 8, 12.2, 11, 0.6))
    render("ic_ranking_s", 14, 14, [(tile, (0xFF, 0x8A, 0x3D, 255)), (podium, WHITE)])
    chevron = polygon([(3, 1.5), (4.4, 0.2), (9.2, 5), (4.4, 9.8), (3, 8.5), (6.5, 5)])
    render("ic_arrow_forward_xs", 10, 10, [(chevron, WHITE)])
    up = polygon([(6, 1.5), (11, 7), (7.6, 7), (7.6, 10.5), (4.4, 10.5), (4.4, 7), (1, 7)])
    render("ic_widget_up", 12, 12, [(up, (0xFF, 0x5F, 0x57, 255))])
    down = polygon([(6, 10.5), (11, 5), (7.6, 5), (7.6, 1.5), (4.4, 1.5), (4.4, 5), (1, 5)])
    render("ic_widget_down", 12, 12, [(down, (0x3D, 0xD6, 0x8C, 255))])
    render("ic_widget_stay", 12, 12, [(rounded_rect(2, 4.9, 10, 7.1, 1.1), (0xFF, 0xFF, 0xFF, 170))])
    badge = circle(6, 6, 5.5)
    # The star is cut out, so the lock screen's tint keeps it.
    render("ic_widget_new", 12, 12, [(minus(badge, star(6, 6.3, 3.6, 1.5)), (0xFF, 0xC4, 0x2D, 255))])


def hot_rank_covers():
    # Covers for the hot-rank demo payloads (served by the runner's API fixtures): a tinted
    # poster with a simple motif each, 26 x 34 points.
    motifs = [
        ((0x3B, 0x5B, 0x8C), lambda: circle(13, 13, 6)),
        ((0x8C, 0x4A, 0x3B), lambda: polygon([(13, 6), (21, 26), (5, 26)])),
        ((0x3B, 0x8C, 0x6A), lambda: rounded_rect(6, 8, 20, 26, 3)),
        ((0x6A, 0x3B, 0x8C), lambda: star(13, 16, 8, 3.4)),
        ((0x8C, 0x7A, 0x3B), lambda: either(circle(9, 17, 4), circle(17, 17, 4))),
        ((0x3B, 0x7E, 0x8C), lambda: polygon([(5, 26), (13, 10), (21, 26), (13, 21)])),
    ]
    for kind in ("plain", "grant"):
        folder = os.path.join(HERE, "..", "..", "host", "selka_widget", "fixtures", kind, "images")
        os.makedirs(folder, exist_ok=True)
        for index, (tint, motif) in enumerate(motifs, start=1):
            light = tuple(min(255, c + 70) for c in tint)
            render("hot_rank_cover_%d" % index, 26, 34,
                   [(lambda x, y: True, tint + (255,)), (motif(), light + (255,)),
                    (rounded_rect(3, 29, 23, 31, 1), (255, 255, 255, 150))], folder)
def movie_poster():
    # The demo daily movie's poster (served by the runner's API fixtures): a dusk sky over three
    # ridges with a low sun, 360 x 504 pixels (a poster's shape), one sample per pixel.
    w, h = 360, 504
    ridges = [
        (0.62, 0.050, 2.0, (0x6F, 0x86, 0x8E)),
        (0.72, 0.040, 3.1, (0x3E, 0x5A, 0x66)),
        (0.84, 0.030, 4.3, (0x1F, 0x33, 0x3D)),
    pixels = []
    for y in range(h):
        t = y / (h - 1)
        sky = (round(0x2E + (0xF2 - 0x2E) * t), round(0x4A + (0xA8 - 0x4A) * t), round(0x6E + (0x7A - 0x6E) * t), 255)
        for x in range(w):
            u = x / (w - 1)
            colour = sky
            if (u - 0.68) ** 2 + ((t - 0.55) * h / w) ** 2 <= 0.11 ** 2:
                colour = (0xFF, 0xE2, 0xA8, 255)
            for base, amplitude, waves, rgb in ridges:
                top = base - amplitude * (math.sin(u * waves * math.pi + base * 9) + 1)
                if t >= top:
                    colour = rgb + (255,)
            pixels.append(bytes(colour))
    for name in ("plain", "grant"):
        folder = os.path.join(HERE, "..", "..", "host", "selka_widget", "fixtures", name, "images")
        write_png(os.path.join(folder, "movie_poster.png"), w, h, pixels)


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "Assets"), exist_ok=True)
    logo()
    default_image()
    quote()
    rates()
    grant_icon()
    hot_rank_icons()
    hot_rank_covers()
    movie_poster()
