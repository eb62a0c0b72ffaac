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


def render(name, width_pt, height_pt, layers, folder=None, samples=None):
    """layers: list of (inside(x, y) -> bool in points, (r, g, b, a)), painted in order."""
    SAMPLES = samples or globals()["SAMPLES"]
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
    # Lock-screen logo: a film frame and a play mark in white on transparency, 16 x 16 points.
    # The lock screen tints every pixel by its coverage, so anything around the glyph that were
    # not transparent would show as a solid square.
    frame = minus(rounded_rect(1.5, 3, 14.5, 13, 2), rounded_rect(3, 4.5, 13, 11.5, 1))
    play = polygon([(6.5, 5.8), (6.5, 10.2), (10.3, 8.0)])
    render("ic_widgets_logo", 16, 16, [(either(frame, play), WHITE)])


def default_image():
    # Poster placeholder: a dark slate tile with a mountain and a sun, 60 x 84 points (a poster's
    # shape). Dark because the cards lay white texts over the poster under a tint that the
    # payload chooses (possibly light or clear): on a light tile they would not read.
    tile = rounded_rect(0, 0, 60, 84, 4)
    sun = circle(40, 32, 5)
    mountains = either(polygon([(10, 56), (24, 36), (38, 56)]), polygon([(28, 56), (40, 44), (52, 56)]))
    render("ic_widget_img_default", 60, 84,
           [(tile, (0x4A, 0x55, 0x60, 255)), (sun, (0x6A, 0x74, 0x7E, 255)), (mountains, (0x5C, 0x66, 0x70, 255))])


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
    ]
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
def ring(cx, cy, outer, inner):
    return minus(circle(cx, cy, outer), circle(cx, cy, inner))
def podcast_images():
    # The podcast widgets' pictures. Template icons are white (the views tint them).
    bars = either(rounded_rect(2, 3, 14, 4.6, 0.8), rounded_rect(2, 7.2, 14, 8.8, 0.8),
                  rounded_rect(2, 11.4, 10, 13, 0.8))
    render("ic_playlist_widget", 16, 16, [(bars, WHITE)])
    render("ic_arrow_s_widget", 10, 10,
           [(polygon([(3, 1.5), (4.4, 1.5), (7.9, 5), (4.4, 8.5), (3, 8.5), (6.5, 5)]), WHITE)])
    mic = either(rounded_rect(5.5, 1, 10.5, 10, 2.5),
                 minus(rounded_rect(3, 5, 13, 12.5, 5), rounded_rect(4.4, 3, 11.6, 11.1, 3.6)),
                 rounded_rect(7.3, 12, 8.7, 15, 0.5))
    render("podcast_logo_widget", 16, 16, [(mic, WHITE)])
    play_disc = circle(14, 14, 13)
    render("ic_play_widget", 28, 28,
           [(play_disc, WHITE), (polygon([(11, 8.5), (11, 19.5), (20, 14)]), (0x33, 0x33, 0x33, 255))])
    render("ic_pause_widget", 28, 28,
           [(play_disc, WHITE), (either(rounded_rect(9.5, 8.5, 12.5, 19.5, 1), rounded_rect(15.5, 8.5, 18.5, 19.5, 1)),
                                 (0x33, 0x33, 0x33, 255))])
    band = minus(rounded_rect(8, 6, 52, 50, 22), rounded_rect(12, 10, 48, 54, 18))
    cups = either(rounded_rect(5, 30, 16, 52, 5), rounded_rect(44, 30, 55, 52, 5))
    render("bg_headphone", 60, 56, [(either(band, cups), (255, 255, 255, 70))])
    # The empty playlist's mascot: a round cat face with ears.
    face = either(circle(45, 42, 26), polygon([(22, 30), (24, 8), (40, 19)]), polygon([(68, 30), (66, 8), (50, 19)]))
    eyes = either(circle(36, 40, 3), circle(54, 40, 3))
    mouth = minus(circle(45, 49, 5), circle(45, 46.5, 5))
    render("bg_tavmao_widget", 90, 70,
           [(face, (0xFF, 0xF4, 0xE6, 255)), (eyes, (0x31, 0x3C, 0x3C, 255)), (mouth, (0x31, 0x3C, 0x3C, 255)),
            (either(circle(29, 48, 3.5), circle(61, 48, 3.5)), (0xFF, 0xB0, 0x9A, 200))])
def radio_images():
    # The radio body at the medium widget's size, so stretching it changes nothing.
    body = rounded_rect(0, 0, 364, 170, 22)
    rim = minus(rounded_rect(4, 4, 360, 166, 19), rounded_rect(6, 6, 358, 164, 17))
    handle = rounded_rect(150, 12, 330, 16, 2)
    render("bg_radio", 364, 170,
           [(body, (0xE9, 0x6B, 0x4B, 255)), (rim, (0xC4, 0x4E, 0x33, 255)), (handle, (0xC4, 0x4E, 0x33, 255))],
           samples=1)
    grille = [ring(55, 55, 54, 50), ring(55, 55, 40, 37), ring(55, 55, 26, 23)]
    dots = [circle(55 + dx, 55 + dy, 2.2) for dx in range(-42, 43, 12) for dy in range(-42, 43, 12)
            if dx * dx + dy * dy <= 46 * 46]
    render("bg_loudspeaker", 110, 110,
           [(circle(55, 55, 54), (0x3A, 0x2E, 0x2A, 255)), (either(*dots), (0x20, 0x18, 0x16, 255)),
            (either(*grille), (0x5A, 0x4A, 0x44, 255)), (circle(55, 55, 9), (0x5A, 0x4A, 0x44, 255))],
           samples=2)
    render("bg_radio_lcd", 40, 40,
           [(rounded_rect(0, 0, 40, 40, 5), (0x8E, 0x9E, 0x80, 255)),
            (rounded_rect(1.5, 1.5, 38.5, 38.5, 4), (0xC3, 0xD3, 0xA8, 255))])
    key = rounded_rect(2, 2, 58, 34, 7)
    key_face = rounded_rect(3.5, 3.5, 56.5, 31, 6)
    ink = (0x31, 0x3C, 0x3C, 255)
    def button(name, mark):
        render(name, 60, 36, [(key, (0x8A, 0x3A, 0x28, 255)), (key_face, (0xF6, 0xE9, 0xD6, 255)), (mark, ink)], samples=2)
    button("button_play", polygon([(25, 10), (25, 25), (37, 17.5)]))
    button("button_pause", either(rounded_rect(24, 10, 28, 25, 1), rounded_rect(32, 10, 36, 25, 1)))
    back_arrow = either(minus(circle(30, 18, 8), circle(30, 18, 5.8)), polygon([(19, 9), (26, 9), (26, 16)]))
    button("button_15s", minus(back_arrow, polygon([(22, 10), (30, 18), (22, 18)])))
    fwd_arrow = either(minus(circle(30, 18, 8), circle(30, 18, 5.8)), polygon([(41, 9), (34, 9), (34, 16)]))
    button("button_30s", minus(fwd_arrow, polygon([(38, 10), (30, 18), (38, 18)])))
    render("label_onair", 34, 12,
           [(rounded_rect(0, 0, 34, 12, 3), (0xE0, 0x3A, 0x2F, 255)), (circle(6, 6, 2.4), WHITE),
            (either(rounded_rect(11, 4, 30, 5.3, 0.6), rounded_rect(11, 6.9, 24, 8.2, 0.6)), WHITE)])
    head = either(circle(20, 23, 13), polygon([(8, 19), (9, 6), (18, 12)]), polygon([(32, 19), (31, 6), (22, 12)]))
    closed = either(rounded_rect(12.5, 22, 17.5, 23.4, 0.7), rounded_rect(22.5, 22, 27.5, 23.4, 0.7))
    render("kelo_pause", 40, 40, [(head, (0x31, 0x3C, 0x3C, 255)), (closed, (0xC3, 0xD3, 0xA8, 255))])
def podcast_covers():
    # Episode covers for the podcast demo (served by the runner's API fixtures), 60 x 60 points.
    folder = os.path.join(HERE, "..", "..", "host", "selka_widget", "fixtures", "plain", "images")
    os.makedirs(folder, exist_ok=True)
    tile = rounded_rect(0, 0, 60, 60, 6)
    looks = [((0x2F, 0x6F, 0x8F, 255), (0xF2, 0xC1, 0x4E, 255)), ((0x6B, 0x3F, 0x8C, 255), (0xF4, 0x8F, 0xB1, 255)),
             ((0x2E, 0x7D, 0x32, 255), (0xE8, 0xF5, 0xE9, 255))]
    for n, (back, front) in enumerate(looks, 1):
        waves = either(*[minus(circle(30, 40, r), circle(30, 40, r - 3)) for r in (10, 18, 26)])
        top = lambda x, y: y < 40
        render("podcast_cover_%d" % n, 60, 60,
               [(tile, back), (both(waves, top), front), (circle(30, 40, 5), front)], folder, samples=2)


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
    podcast_images()
    radio_images()
    podcast_covers()
