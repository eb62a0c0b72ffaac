/*
 * Keeps an outline as a list of commands and works out its bounds and its moved or transformed
 * copies from that list. Curves, arcs and shapes are stored as given, not broken into lines.
 * Beside the list, current_ follows the end of the last move, line, curve or arc, which is where
 * relativeLineTo starts.
 */
#include "platform/ui/painting/path.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

void Path::moveTo(double x, double y) {
  commands_.push_back({Verb::moveTo, {{x, y}}});
  current_ = {x, y};
}
void Path::lineTo(double x, double y) {
  commands_.push_back({Verb::lineTo, {{x, y}}});
  current_ = {x, y};
}
void Path::relativeLineTo(double dx, double dy) { lineTo(current_.dx + dx, current_.dy + dy); }
void Path::quadraticBezierTo(double x1, double y1, double x2, double y2) {
  commands_.push_back({Verb::quadTo, {{x1, y1}, {x2, y2}}});
  current_ = {x2, y2};
}
void Path::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  commands_.push_back({Verb::cubicTo, {{x1, y1}, {x2, y2}, {x3, y3}}});
  current_ = {x3, y3};
}
// The new current point is the arc's end on the ellipse: for an oval from (0, 0) to (100, 50),
// start 0 and sweep pi/2, it is (50 + 50 * 0, 25 + 25 * 1) = (50, 50), the middle of the bottom
// edge.
void Path::arcTo(const Rect& oval, double startAngle, double sweepAngle, bool forceMoveTo) {
  Command c{Verb::arcTo};
  c.rect = oval;
  c.startAngle = startAngle;
  c.sweepAngle = sweepAngle;
  c.forceMoveTo = forceMoveTo;
  commands_.push_back(c);
  Offset centre = oval.center();
  double end = startAngle + sweepAngle;
  current_ = {centre.dx + oval.width() / 2 * std::cos(end),
              centre.dy + oval.height() / 2 * std::sin(end)};
}
void Path::addRect(const Rect& r) {
  Command c{Verb::addRect};
  c.rect = r;
  commands_.push_back(c);
}
void Path::addRRect(const RRect& r) {
  Command c{Verb::addRRect};
  c.rrect = r;
  // The outer rectangle is stored in rect as well, so getBounds can read it like that of any other
  // shape.
  c.rect = r.rect;
  commands_.push_back(c);
}
void Path::addOval(const Rect& r) {
  Command c{Verb::addOval};
  c.rect = r;
  commands_.push_back(c);
}
// No points add nothing, not even a close; a single point gives a moveTo without lines.
void Path::addPolygon(const std::vector<Offset>& points, bool closePath) {
  if (points.empty()) return;
  moveTo(points[0].dx, points[0].dy);
  for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].dx, points[i].dy);
  if (closePath) close();
}
void Path::close() {
  Command c{Verb::close};
  commands_.push_back(c);
}

// The first point replaces b instead of joining it, so a path of the one point (10, 10) has its
// bounds there and does not stretch to the default Rect. An empty path returns that default.
Rect Path::getBounds() const {
  bool any = false;
  Rect b;
  auto include = [&](Offset p) {
    if (!any) {
      b = {p.dx, p.dy, p.dx, p.dy};
      any = true;
    } else {
      b = b.expandToInclude({p.dx, p.dy, p.dx, p.dy});
    }
  };
  for (const auto& c : commands_) {
    switch (c.verb) {
      case Verb::moveTo:
      case Verb::lineTo:
        include(c.p[0]);
        break;
      case Verb::quadTo:
        include(c.p[0]);
        include(c.p[1]);
        break;
      case Verb::cubicTo:
        include(c.p[0]);
        include(c.p[1]);
        include(c.p[2]);
        break;
      // An arc counts with its whole oval, however small its sweep.
      case Verb::arcTo:
      case Verb::addRect:
      case Verb::addRRect:
      case Verb::addOval:
        include(c.rect.topLeft());
        include(c.rect.bottomRight());
        break;
      case Verb::close:
        break;
    }
  }
  return b;
}

Path Path::shift(Offset o) const { return transform(Matrix4::translationValues(o.dx, o.dy)); }

Path Path::transform(const Matrix4& m) const {
  Path out;
  out.fillType = fillType;
  // Each command is taken by value, so this path stays as it was.
  for (auto c : commands_) {
    for (auto& p : c.p) p = m.transformPoint(p);
    if (c.verb == Verb::addRect || c.verb == Verb::addOval || c.verb == Verb::arcTo ||
        c.verb == Verb::addRRect) {
      c.rect = m.transformRect(c.rect);
      c.rrect.rect = c.rect;
    }
    out.commands_.push_back(c);
  }
  // Mapped too, so that relativeLineTo on the result goes on from the transformed end.
  out.current_ = m.transformPoint(current_);
  return out;
}

}  // namespace ui
