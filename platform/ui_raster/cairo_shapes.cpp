/*
 * Appends rectangles, rounded rectangles, ovals, arcs and recorded paths to a cairo context's
 * current path, and tests geometry for NaN and infinity. The drawing functions share state through
 * the context: each adds to whatever path is already there, and none clears, fills or strokes it,
 * so that is left to the caller. addPath replays its commands through the same shape functions,
 * and the rounded shapes all end up as cubics from arcSegments. Drawing does not call the isFinite
 * tests, so a caller that needs finite coordinates checks them first.
 */
#include "platform/ui_raster/cairo_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui::raster {

bool isFinite(double v) { return std::isfinite(v); }
bool isFinite(Offset o) { return std::isfinite(o.dx) && std::isfinite(o.dy); }
bool isFinite(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}
bool isFinite(const RRect& r) {
  const auto& b = r.radius;
  for (Radius x : {b.topLeft, b.topRight, b.bottomLeft, b.bottomRight})
    if (!std::isfinite(x.x) || !std::isfinite(x.y)) return false;
  return isFinite(r.rect);
}
// Only the fields that a command's verb uses are tested, so stray values in its other fields do
// not reject the path. An empty path passes.
bool isFinite(const Path& p) {
  for (const auto& c : p.commands()) {
    switch (c.verb) {
      case Path::Verb::moveTo:
      case Path::Verb::lineTo:
        if (!isFinite(c.p[0])) return false;
        break;
      case Path::Verb::quadTo:
        if (!isFinite(c.p[0]) || !isFinite(c.p[1])) return false;
        break;
      case Path::Verb::cubicTo:
        if (!isFinite(c.p[0]) || !isFinite(c.p[1]) || !isFinite(c.p[2])) return false;
        break;
      case Path::Verb::arcTo:
        if (!isFinite(c.rect) || !std::isfinite(c.startAngle) || !std::isfinite(c.sweepAngle))
          return false;
        break;
      case Path::Verb::addRect:
      case Path::Verb::addOval:
        if (!isFinite(c.rect)) return false;
        break;
      case Path::Verb::addRRect:
        if (!isFinite(c.rrect)) return false;
        break;
      case Path::Verb::close:
        break;
    }
  }
  return true;
}

RRect normalizedRRect(const RRect& in) {
  RRect r = in;
  Rect& b = r.rect;
  // Edges are put in order first because the fitting below needs a width and height that are not
  // negative.
  if (b.left > b.right) std::swap(b.left, b.right);
  if (b.top > b.bottom) std::swap(b.top, b.bottom);
  auto& rad = r.radius;
  Radius* corners[4] = {&rad.topLeft, &rad.topRight, &rad.bottomRight, &rad.bottomLeft};
  for (Radius* c : corners) {
    c->x = std::max(0.0, c->x);
    c->y = std::max(0.0, c->y);
    // A corner with one zero radius becomes square in both directions. addRRect relies on this
    // when it tests only x to decide whether a corner has an arc.
    if (c->x == 0 || c->y == 0) *c = Radius::zero();
  }
  // One factor serves all four corners, so they keep their proportions. With every radius 30 on a
  // 100 by 40 rectangle, the width fits (60 of 100) but the height does not (60 of 40), so scale
  // is 2/3 and each radius becomes 20.
  double scale = 1.0;
  auto fit = [&](double edge, double r1, double r2) {
    if (r1 + r2 > edge && r1 + r2 > 0) scale = std::min(scale, edge / (r1 + r2));
  };
  fit(b.width(), rad.topLeft.x, rad.topRight.x);
  fit(b.width(), rad.bottomLeft.x, rad.bottomRight.x);
  fit(b.height(), rad.topLeft.y, rad.bottomLeft.y);
  fit(b.height(), rad.topRight.y, rad.bottomRight.y);
  if (scale < 1.0)
    for (Radius* c : corners) *c = {c->x * scale, c->y * scale};
  return r;
}

// The corners run top-left, top-right, bottom-right, bottom-left. For a rectangle with ordered
// edges this is the direction addOval and addRRect also take, which matters when overlapping
// shapes are filled by the winding rule.
void addRect(cairo_t* cr, const Rect& r) {
  cairo_move_to(cr, r.left, r.top);
  cairo_line_to(cr, r.right, r.top);
  cairo_line_to(cr, r.right, r.bottom);
  cairo_line_to(cr, r.left, r.bottom);
  cairo_close_path(cr);
}

namespace {

// Cubic segments of an elliptical arc, each spanning at most a quarter turn.
void arcSegments(cairo_t* cr, double cx, double cy, double rx, double ry, double start,
                 double sweep) {
  // The small subtraction keeps rounding error from splitting an exact quarter turn in two. A half
  // turn gives 2 segments, and a tiny sweep still gives 1.
  int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  double step = sweep / n;
  // Handle length, relative to the radius, that makes a cubic follow an arc of this step: about
  // 0.5523 for a quarter turn. A negative sweep makes step and k negative together, so the same
  // formula draws the other way round.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = start;
  for (int i = 0; i < n; ++i) {
    double b = a + step;
    double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // The first control point leaves the start along its tangent and the second approaches the end
    // along its own. The curve begins at the current point, so callers must already have moved to
    // the arc's start.
    cairo_curve_to(cr, cx + rx * (ca - k * sa), cy + ry * (sa + k * ca), cx + rx * (cb + k * sb),
                   cy + ry * (sb - k * cb), cx + rx * cb, cy + ry * sb);
    a = b;
  }
}

}  // namespace

// Angles are in radians from the right-hand side, growing towards positive y. Absolute radii make
// a rectangle with swapped edges give the same oval.
void addArc(cairo_t* cr, const Rect& oval, double startAngle, double sweepAngle, bool connect) {
  double cx = (oval.left + oval.right) / 2, cy = (oval.top + oval.bottom) / 2;
  double rx = std::abs(oval.width()) / 2, ry = std::abs(oval.height()) / 2;
  double sx = cx + rx * std::cos(startAngle), sy = cy + ry * std::sin(startAngle);
  if (connect && cairo_has_current_point(cr))
    cairo_line_to(cr, sx, sy);
  else
    cairo_move_to(cr, sx, sy);
  // With no sweep, only the line or move to the start point remains.
  if (sweepAngle == 0) return;
  arcSegments(cr, cx, cy, rx, ry, startAngle, sweepAngle);
}

void addOval(cairo_t* cr, const Rect& r) {
  addArc(cr, r, 0, 2 * std::numbers::pi, false);
  // Closing joins the ends, so a stroke gets a join there instead of two caps.
  cairo_close_path(cr);
}

void addRRect(cairo_t* cr, const RRect& in) {
  RRect r = normalizedRRect(in);
  const Rect& b = r.rect;
  const auto& rad = r.radius;
  constexpr double pi = std::numbers::pi;
  // Starts just after the top-left corner and goes round by way of the right edge. Each line ends
  // where the next arc begins, so the arcs need no move of their own; a square corner is simply
  // where two lines meet.
  cairo_move_to(cr, b.left + rad.topLeft.x, b.top);
  cairo_line_to(cr, b.right - rad.topRight.x, b.top);
  if (rad.topRight.x > 0)
    arcSegments(cr, b.right - rad.topRight.x, b.top + rad.topRight.y, rad.topRight.x,
                rad.topRight.y, -pi / 2, pi / 2);
  cairo_line_to(cr, b.right, b.bottom - rad.bottomRight.y);
  if (rad.bottomRight.x > 0)
    arcSegments(cr, b.right - rad.bottomRight.x, b.bottom - rad.bottomRight.y, rad.bottomRight.x,
                rad.bottomRight.y, 0, pi / 2);
  cairo_line_to(cr, b.left + rad.bottomLeft.x, b.bottom);
  if (rad.bottomLeft.x > 0)
    arcSegments(cr, b.left + rad.bottomLeft.x, b.bottom - rad.bottomLeft.y, rad.bottomLeft.x,
                rad.bottomLeft.y, pi / 2, pi / 2);
  cairo_line_to(cr, b.left, b.top + rad.topLeft.y);
  if (rad.topLeft.x > 0)
    arcSegments(cr, b.left + rad.topLeft.x, b.top + rad.topLeft.y, rad.topLeft.x, rad.topLeft.y, pi,
                pi / 2);
  cairo_close_path(cr);
}

void addPath(cairo_t* cr, const Path& path) {
  // Like the platform's paths, a segment without a current point starts from the origin.
  auto ensureStart = [&] {
    // Without this, cairo would turn a line into a mere move and start a curve at its first
    // control point.
    if (!cairo_has_current_point(cr)) cairo_move_to(cr, 0, 0);
  };
  for (const auto& c : path.commands()) {
    switch (c.verb) {
      case Path::Verb::moveTo:
        cairo_move_to(cr, c.p[0].dx, c.p[0].dy);
        break;
      case Path::Verb::lineTo:
        ensureStart();
        cairo_line_to(cr, c.p[0].dx, c.p[0].dy);
        break;
      case Path::Verb::quadTo: {
        ensureStart();
        double x0, y0;
        cairo_get_current_point(cr, &x0, &y0);
        Offset q = c.p[0], e = c.p[1];
        // Cairo has only cubics, so the quadratic is raised a degree: each control point lies two
        // thirds of the way from an end to q. From (0,0) by (30,60) to (60,0), they are (20,40)
        // and (40,40).
        cairo_curve_to(cr, x0 + 2.0 / 3.0 * (q.dx - x0), y0 + 2.0 / 3.0 * (q.dy - y0),
                       e.dx + 2.0 / 3.0 * (q.dx - e.dx), e.dy + 2.0 / 3.0 * (q.dy - e.dy), e.dx,
                       e.dy);
        break;
      }
      case Path::Verb::cubicTo:
        ensureStart();
        cairo_curve_to(cr, c.p[0].dx, c.p[0].dy, c.p[1].dx, c.p[1].dy, c.p[2].dx, c.p[2].dy);
        break;
      case Path::Verb::arcTo:
        // No ensureStart here: addArc moves to the arc's own start when there is no current point,
        // so the path does not begin with a line from the origin.
        addArc(cr, c.rect, c.startAngle, c.sweepAngle, !c.forceMoveTo);
        break;
      case Path::Verb::close:
        cairo_close_path(cr);
        break;
      case Path::Verb::addRect:
        addRect(cr, c.rect);
        break;
      case Path::Verb::addRRect:
        addRRect(cr, c.rrect);
        break;
      case Path::Verb::addOval:
        addOval(cr, c.rect);
        break;
    }
  }
}

// In cairo IN, OUT, DEST_IN and DEST_ATOP are unbounded: they also change pixels outside the drawn
// shape, as far as the clip reaches.
cairo_operator_t toCairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::clear:
      return CAIRO_OPERATOR_CLEAR;
    case BlendMode::src:
      return CAIRO_OPERATOR_SOURCE;
    case BlendMode::dst:
      return CAIRO_OPERATOR_DEST;
    case BlendMode::srcOver:
      return CAIRO_OPERATOR_OVER;
    case BlendMode::dstOver:
      return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::srcIn:
      return CAIRO_OPERATOR_IN;
    case BlendMode::dstIn:
      return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::srcOut:
      return CAIRO_OPERATOR_OUT;
    case BlendMode::dstOut:
      return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::srcATop:
      return CAIRO_OPERATOR_ATOP;
    case BlendMode::dstATop:
      return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xor_:
      return CAIRO_OPERATOR_XOR;
    case BlendMode::plus:
      return CAIRO_OPERATOR_ADD;
    // Cairo has no modulate; multiply is the same on opaque colours.
    case BlendMode::modulate:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen:
      return CAIRO_OPERATOR_SCREEN;
  }
  // Reached only by a value outside the listed modes.
  return CAIRO_OPERATOR_OVER;
}

void setSourceColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.opacity());
}

}  // namespace ui::raster
