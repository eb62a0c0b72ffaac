/*
 * Paints box decorations and borders and tests points against the decorated shape.
 * BoxDecoration::paint works from back to front: shadows, then the fill, then the border, which
 * lies inside the box's edge. Border::paint picks one of three ways: a stroked circle, a single
 * ring between two rounded rectangles, or four separate polygons. Radii are clamped to zero or
 * more before they are drawn, and the same shrink helper serves the border's inner corners and the
 * spread of shadows.
 */
#include "platform/ui/painting/box_decoration.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

BorderRadius clampRadius(const BorderRadius& r) {
  auto c = [](Radius x) { return Radius{std::max(0.0, x.x), std::max(0.0, x.y)}; };
  return {c(r.topLeft), c(r.topRight), c(r.bottomLeft), c(r.bottomRight)};
}

// Each corner loses the widths of the two sides that meet there: radius 10 with a left side of 4
// and a top of 2 leaves 6 by 8. Negative insets make the corners grow.
BorderRadius shrink(const BorderRadius& r, const EdgeInsets& by) {
  return clampRadius({{r.topLeft.x - by.left, r.topLeft.y - by.top},
                      {r.topRight.x - by.right, r.topRight.y - by.top},
                      {r.bottomLeft.x - by.left, r.bottomLeft.y - by.bottom},
                      {r.bottomRight.x - by.right, r.bottomRight.y - by.bottom}});
}

Paint fillPaint(Color c) {
  Paint p;
  p.color = c;
  return p;
}

// Fills one side as a four-cornered polygon, its outer edge first and then its inner edge. The
// inner points use the neighbours' painted widths, so adjoining sides share a slanted edge. In a
// 100 by 50 box at the origin with top 4, right 2 and left 6, the top is (0,0), (100,0), (98,4),
// (6,4). Sides are numbered 0 top, 1 right, 2 bottom, 3 left.
void drawSide(Canvas& canvas, const Rect& r, const Border& b, int side) {
  const BorderSide* s[4] = {&b.top, &b.right, &b.bottom, &b.left};
  const BorderSide& me = *s[side];
  if (me.style == BorderStyle::none || me.width <= 0) return;
  double t = b.top.paintedWidth(), ri = b.right.paintedWidth(), bo = b.bottom.paintedWidth(),
         l = b.left.paintedWidth();
  std::vector<Offset> pts;
  switch (side) {
    case 0:
      pts = {r.topLeft(), r.topRight(), {r.right - ri, r.top + t}, {r.left + l, r.top + t}};
      break;
    case 1:
      pts = {
          r.topRight(), r.bottomRight(), {r.right - ri, r.bottom - bo}, {r.right - ri, r.top + t}};
      break;
    case 2:
      pts = {r.bottomRight(),
             r.bottomLeft(),
             {r.left + l, r.bottom - bo},
             {r.right - ri, r.bottom - bo}};
      break;
    default:
      pts = {r.bottomLeft(), r.topLeft(), {r.left + l, r.top + t}, {r.left + l, r.bottom - bo}};
      break;
  }
  Path p;
  p.addPolygon(pts, true);
  canvas.drawPath(p, fillPaint(me.color));
}

}  // namespace

void Border::paint(Canvas& canvas, const Rect& rect, const BorderRadius* radius,
                   bool circle) const {
  EdgeInsets d = dimensions();
  if (d == EdgeInsets{}) return;
  if (circle) {
    // A circle's border is the top side's look all round.
    double w = top.paintedWidth();
    Paint p = fillPaint(top.color);
    p.style = PaintingStyle::stroke;
    p.strokeWidth = w;
    // A stroke is centred on its path, so the radius gives up half the width to stay inside the
    // box: in a 100 wide box a stroke of 4 has radius 48 and covers 46 to 50.
    double r = rect.size().shortestSide() / 2 - w / 2;
    if (r > 0) canvas.drawCircle(rect.center(), r, p);
    return;
  }
  bool sameColor =
      top.color == right.color && right.color == bottom.color && bottom.color == left.color;
  // One ring can stand for all sides only if they share a colour. Without a radius, sides of
  // unequal width or style are drawn one by one.
  if (sameColor && (radius || isUniform())) {
    BorderRadius outerR = radius ? clampRadius(*radius) : BorderRadius{};
    RRect outer{rect, outerR};
    RRect inner{d.deflateRect(rect), shrink(outerR, d)};
    Color c = top.style != BorderStyle::none
                  ? top.color
                  : (right.style != BorderStyle::none
                         ? right.color
                         : (bottom.style != BorderStyle::none ? bottom.color : left.color));
    canvas.drawDRRect(outer, inner, fillPaint(c));
    return;
  }
  // The side polygons have square outer corners, so the clip rounds them; save and restore keep it
  // from reaching later drawing.
  if (radius) {
    canvas.save();
    canvas.clipRRect({rect, clampRadius(*radius)});
  }
  for (int side = 0; side < 4; ++side) drawSide(canvas, rect, *this, side);
  if (radius) canvas.restore();
}

bool BoxDecoration::hitTest(Size size, Offset p) const {
  if (shape == BoxShape::circle) {
    Offset c = size.center();
    double r = size.shortestSide() / 2;
    // Comparing squares avoids a root, and a point exactly on the circle counts as inside.
    return (p - c).distanceSquared() <= r * r;
  }
  if (borderRadius && !borderRadius->isZero())
    return RRect{Rect::fromLTWH(0, 0, size.width, size.height), *borderRadius}.contains(p);
  return size.contains(p);
}

void BoxDecoration::paint(Canvas& canvas, const Rect& rect) const {
  bool circle = shape == BoxShape::circle;
  BorderRadius radius = borderRadius ? clampRadius(*borderRadius) : BorderRadius{};
  auto drawShape = [&](const Rect& r, const Paint& p, const BorderRadius& rad) {
    if (circle) {
      canvas.drawCircle(r.center(), r.size().shortestSide() / 2, p);
    } else if (!rad.isZero()) {
      canvas.drawRRect({r, rad}, p);
    } else {
      canvas.drawRect(r, p);
    }
  };
  for (const auto& s : boxShadow) {
    Paint p = fillPaint(s.color);
    p.maskBlurSigma = s.blurSigma();
    p.maskBlurStyle = s.blurStyle;
    Rect r = rect.shift(s.offset).inflate(s.spreadRadius);
    BorderRadius rad = radius;
    // Square corners stay square whatever the spread. Rounded ones follow it: radius 8 with spread
    // 4 becomes 12, and with spread -10 it is clamped to 0.
    if (!rad.isZero() && s.spreadRadius != 0)
      rad = shrink(radius, EdgeInsets::all(-s.spreadRadius));
    drawShape(r, p, rad);
  }
  if (color || gradient) {
    Paint p = fillPaint(color.value_or(Color(0xFF000000)));
    if (gradient) p.shader = Shader{gradient, rect};
    if (backgroundBlendMode) p.blendMode = *backgroundBlendMode;
    drawShape(rect, p, radius);
  }
  // A radius that is set but zero still passes a pointer, which lets same-coloured sides of
  // unequal width be drawn as one ring.
  if (border) border->paint(canvas, rect, borderRadius ? &radius : nullptr, circle);
}

bool BoxDecoration::operator==(const BoxDecoration& o) const {
  // Equal pointers, including two nulls, settle it cheaply; otherwise both gradients must exist
  // and compare equal by content.
  bool sameGradient =
      gradient == o.gradient || (gradient && o.gradient && gradient->equals(*o.gradient));
  return color == o.color && border == o.border && borderRadius == o.borderRadius && sameGradient &&
         boxShadow == o.boxShadow && shape == o.shape &&
         backgroundBlendMode == o.backgroundBlendMode;
}

}  // namespace ui
