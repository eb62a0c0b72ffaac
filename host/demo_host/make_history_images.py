#!/usr/bin/env python3
"""Draws the browsing history's demo pictures and host icons in host/fixtures/images/."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_demo_icons import CLEAR, DARK, png, segment_distance  # noqa: E402


def icon_topic(x, y):
    """A hash sign."""
    d = min(segment_distance(x, y, 0.42, 0.15, 0.32, 0.85),
            segment_distance(x, y, 0.68, 0.15, 0.58, 0.85),
            segment_distance(x, y, 0.18, 0.38, 0.84, 0.38),
            segment_distance(x, y, 0.16, 0.62, 0.82, 0.62))
    return (*DARK, 1) if d < 0.06 else CLEAR


def triangle(x, y, inset=0.25):
    """A play triangle pointing right."""
    if x < inset or x > 1 - inset + 0.05:
        return False
    half = (1 - inset + 0.05 - x) / (1 - 2 * inset + 0.05) * 0.32
    return abs(y - 0.5) < half


def icon_play(x, y):
    return (*DARK, 1) if triangle(x, y) else CLEAR


def icon_playable(x, y):
    """A play triangle in a round frame."""
    r = math.hypot(x - 0.5, y - 0.5)
    if 0.38 < r < 0.46:
        return (*DARK, 1)
    return (*DARK, 1) if triangle(x, y, 0.36) else CLEAR


def icon_readable(x, y):
    """An open book."""
    if 0.2 < y < 0.8 and 0.1 < x < 0.9 and abs(x - 0.5) > 0.04:
        edge = min(abs(y - 0.2), abs(y - 0.8), abs(x - 0.1), abs(x - 0.9))
        return (*DARK, 1) if edge < 0.06 or (0.32 < y < 0.36 or 0.5 < y < 0.54) else CLEAR
    return CLEAR


def icon_badge(x, y):
    """A medal on a ribbon."""
    if math.hypot(x - 0.5, y - 0.62) < 0.3:
        return (0xF5, 0xB3, 0x1C, 1)
    if y < 0.4 and abs(x - 0.5) < 0.14 + (0.4 - y) * 0.3:
        return (0xE5, 0x4D, 0x42, 1)
    return CLEAR


def icon_mark_todo(x, y):
    """A plus sign."""
    d = min(segment_distance(x, y, 0.5, 0.2, 0.5, 0.8), segment_distance(x, y, 0.2, 0.5, 0.8, 0.5))
    return (*DARK, 1) if d < 0.07 else CLEAR


def icon_ranking(x, y):
    """Three bars of a podium."""
    for left, top in ((0.12, 0.45), (0.38, 0.18), (0.64, 0.58)):
        if left < x < left + 0.24 and top < y < 0.88:
            return (*DARK, 1)
    return CLEAR


def picture(top, bottom, mark):
    """A vertical gradient with a lighter shape in the middle: a simple poster or photo."""
    def shade(x, y):
        r, g, b = (round(top[i] + (bottom[i] - top[i]) * y) for i in range(3))
        if mark(x, y):
            r, g, b = (round(c + (255 - c) * 0.55) for c in (r, g, b))
        return (r, g, b, 1)
    return shade


def sun(x, y):
    return math.hypot(x - 0.5, y - 0.4) < 0.2


def hills(x, y):
    return y > 0.65 + 0.12 * math.sin(x * 6.0)


def face(x, y):
    return math.hypot(x - 0.5, y - 0.4) < 0.18 or math.hypot(x - 0.5, y - 1.0) < 0.38


def disc(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    return 0.1 < r < 0.36


def page(x, y):
    return 0.25 < x < 0.75 and 0.2 < y < 0.8 and not (0.35 < y < 0.37 or 0.5 < y < 0.52)


def main(folder):
    out = Path(folder)
    icons = {
        "ic_topic_s": icon_topic,
        "ic_play_s": icon_play,
        "ic_playable_list_s": icon_playable,
        "ic_readable_list_s": icon_readable,
        "ic_badge_s": icon_badge,
        "ic_mark_todo": icon_mark_todo,
        "ic_ranking_s": icon_ranking,
    }
    for name, shade in icons.items():
        png(out / f"{name}.png", 48, shade)
    pictures = {
        "history_poster_1": picture((0x2B, 0x3A, 0x67), (0xE0, 0x6C, 0x4A), sun),
        "history_poster_2": picture((0x1B, 0x4D, 0x3E), (0x8F, 0xC9, 0x7A), hills),
        "history_poster_3": picture((0x4A, 0x1C, 0x40), (0xC8, 0x5C, 0x8E), sun),
        "history_book_1": picture((0x8A, 0x5A, 0x2B), (0xE8, 0xC9, 0x8E), page),
        "history_book_2": picture((0x24, 0x50, 0x7A), (0x9C, 0xC6, 0xE8), page),
        "history_album_1": picture((0x11, 0x11, 0x11), (0x55, 0x55, 0x77), disc),
        "history_avatar_1": picture((0xF2, 0xA6, 0x5A), (0xC0, 0x5A, 0x2E), face),
        "history_avatar_2": picture((0x6A, 0xB0, 0xDE), (0x2E, 0x6A, 0xA0), face),
        "history_avatar_3": picture((0x9E, 0xD8, 0x9A), (0x3E, 0x8E, 0x52), face),
        "history_photo_1": picture((0x87, 0xCE, 0xEB), (0x2E, 0x8B, 0x57), hills),
        "history_photo_2": picture((0xFF, 0xD1, 0x80), (0xE0, 0x6C, 0x4A), sun),
        "history_photo_3": picture((0x5D, 0x6D, 0x7E), (0xB0, 0xC4, 0xDE), hills),
        "history_photo_4": picture((0x2C, 0x2C, 0x54), (0xF0, 0x80, 0x80), sun),
        "history_group_1": picture((0x3C, 0xB3, 0x71), (0x1E, 0x6B, 0x44), disc),
        "history_cover_1": picture((0xD9, 0xC3, 0xA5), (0x8C, 0x6E, 0x54), page),
        "history_item_1": picture((0xF4, 0xF4, 0xF4), (0xC9, 0xB2, 0x8F), disc),
    }
    for name, shade in pictures.items():
        png(out / f"{name}.png", 96, shade)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         Path(__file__).resolve().parents[1] / "fixtures" / "images")
