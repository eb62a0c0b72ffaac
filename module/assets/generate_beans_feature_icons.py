#!/usr/bin/env python3
"""Draws the buy-feature sheet's glyphs (white on transparent, 3x; the sheet tints them) into
images/: run from anywhere."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_funding_images import HERE, circle, render, rrect, write_png  # noqa: E402

WHITE = (255, 255, 255, 255)


def minus(a, *holes):
    return lambda x, y: a(x, y) and not any(h(x, y) for h in holes)


def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)


def redeem():
    # A gift box with a bow: the feature's icon when it has no picture of its own.
    s = 42
    box = union(rrect(6, 16, 36, 22, 2), rrect(8, 23, 34, 38, 2))
    ribbon_gap = union(lambda x, y: 19.5 <= x <= 22.5 and 16 <= y <= 38,
                       lambda x, y: 8 <= x <= 34 and 22 <= y <= 23)
    bow = union(minus(circle(15.5, 11, 5), circle(15.5, 11, 2.4)),
                minus(circle(26.5, 11, 5), circle(26.5, 11, 2.4)))
    shape = union(minus(box, ribbon_gap), lambda x, y: bow(x, y) and y <= 15)
    write_png(os.path.join(HERE, "ic_beans_feature_redeem.png"), s, s, render(s, s, [(shape, WHITE)]))


def card():
    # A gift card: a rounded card with a ribbon band; for a gadget without a picture.
    s = 72
    outline = minus(rrect(6, 14, 66, 58, 8), rrect(11, 19, 61, 53, 4))
    band = rrect(11, 30, 61, 35, 0)
    knot = union(minus(circle(24, 26, 6), circle(24, 26, 2.6)),
                 minus(circle(36, 26, 6), circle(36, 26, 2.6)))
    write_png(os.path.join(HERE, "ic_beans_feature_card.png"), s, s,
              render(s, s, [(union(outline, band, knot), WHITE)]))


def error():
    # A round warning sign: a disc with an exclamation mark cut out.
    s = 48
    mark = union(rrect(21.5, 11, 26.5, 29, 2.5), circle(24, 35.5, 3))
    write_png(os.path.join(HERE, "ic_beans_feature_error.png"), s, s,
              render(s, s, [(minus(circle(24, 24, 21), mark), WHITE)]))


if __name__ == "__main__":
    redeem()
    card()
    error()
