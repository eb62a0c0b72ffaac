#!/usr/bin/env python3
"""Draws the backpack page's host icons in host/fixtures/images/ (simple shapes at 3x scale)."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from make_demo_icons import png, segment_distance  # noqa: E402

GREY = (0x9B, 0x9B, 0x9B)
CLEAR = (0, 0, 0, 0)


def tips(x, y):
    """A ring with an "i" inside: drawn white-on-grey so any tint reads as the icon."""
    d = math.hypot(x - 0.5, y - 0.5)
    if abs(d - 0.4) < 0.06:
        return (*GREY, 1)
    if math.hypot(x - 0.5, y - 0.32) < 0.06:
        return (*GREY, 1)
    if segment_distance(x, y, 0.5, 0.45, 0.5, 0.72) < 0.055:
        return (*GREY, 1)
    return CLEAR


def main(folder):
    folder = Path(folder)
    png(folder / "ic_tips_xs.png", 30, tips)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parents[1] / "fixtures" / "images")
