#!/usr/bin/env python3
"""Draws the buy-feature and redeem sheets' demo pictures in host/fixtures/images/ (simple
shapes, 3x): a feature icon, a search ticket and a star lamp with its two parts."""
import math
import sys
from pathlib import Path

from make_demo_icons import CLEAR, png, segment_distance, star_edge

GREEN = (0x00, 0xB5, 0x1D)
WHITE = (0xFF, 0xFF, 0xFF)
ORANGE = (0xFF, 0x99, 0x00)
NAVY = (0x2A, 0x3A, 0x6B)
GOLD = (0xFF, 0xC8, 0x3D)


def search_icon(x, y):
    # A white magnifier on the feature's green disc.
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.5:
        return CLEAR
    ring = abs(math.hypot(x - 0.44, y - 0.44) - 0.17) < 0.05
    handle = segment_distance(x, y, 0.57, 0.57, 0.74, 0.74) < 0.06
    return (*WHITE, 1) if ring or handle else (*GREEN, 1)


def ticket(x, y):
    # An orange ticket with round notches and a dashed tear line.
    if not (0.08 <= x <= 0.92 and 0.24 <= y <= 0.76):
        return CLEAR
    if math.hypot(x - 0.08, y - 0.5) < 0.08 or math.hypot(x - 0.92, y - 0.5) < 0.08:
        return CLEAR
    if abs(x - 0.66) < 0.015 and int(y * 20) % 2 == 0:
        return (*WHITE, 1)
    if 0.2 <= x <= 0.55 and (abs(y - 0.42) < 0.03 or abs(y - 0.56) < 0.03):
        return (*WHITE, 0.9)
    return (*ORANGE, 1)


def lamp(x, y):
    # A night lamp: a gold star over a navy stand.
    if 0.3 <= x <= 0.7 and 0.82 <= y <= 0.9:
        return (*NAVY, 1)
    if abs(x - 0.5) < 0.04 and 0.6 <= y <= 0.84:
        return (*NAVY, 1)
    sx, sy = (x - 0.5) / 0.62 + 0.5, (y - 0.36) / 0.62 + 0.5
    if 0 <= sx <= 1 and 0 <= sy <= 1 and star_edge(sx, sy):
        return (*GOLD, 1)
    return CLEAR


def bulb(x, y):
    # A round warm bulb with a navy screw base.
    if 0.38 <= x <= 0.62 and 0.66 <= y <= 0.84 and int(y * 30) % 2 == 0:
        return (*NAVY, 1)
    if math.hypot(x - 0.5, y - 0.42) < 0.3:
        return (*GOLD, 1)
    return CLEAR


def main(folder):
    folder = Path(folder)
    png(folder / "beans_feature_search.png", 72, search_icon)
    png(folder / "beans_feature_ticket.png", 90, ticket)
    png(folder / "beans_redeem_lamp.png", 480, lamp)
    png(folder / "beans_redeem_bulb.png", 90, bulb)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "fixtures" / "images")
