#pragma once
// A vector outline made of lines, curves and shapes.
#include <vector>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/foundation/matrix4.hpp"

namespace ui {

enum class PathFillType { nonZero, evenOdd };

class Path {
 public:
  enum class Verb { moveTo, lineTo, quadTo, cubicTo, arcTo, close, addRect, addRRect, addOval };
  struct Command {
    Verb verb;
    // Points: moveTo/lineTo 1, quadTo 2, cubicTo 3. Shapes use rect/rrect; arcTo uses rect and
    // angles.
    Offset p[3] = {};
    Rect rect = {};
    RRect rrect = {};
    double startAngle = 0;
    double sweepAngle = 0;
    bool forceMoveTo = false;
  };

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void relativeLineTo(double dx, double dy);
  void quadraticBezierTo(double x1, double y1, double x2, double y2);
  void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void arcTo(const Rect& oval, double startAngle, double sweepAngle, bool forceMoveTo);
  void addRect(const Rect& r);
  void addRRect(const RRect& r);
  void addOval(const Rect& r);
  void addPolygon(const std::vector<Offset>& points, bool close);
  void close();
  void reset() {
    commands_.clear();
    current_ = {};
  }

  PathFillType fillType = PathFillType::nonZero;
  const std::vector<Command>& commands() const { return commands_; }
  bool isEmpty() const { return commands_.empty(); }
  // Bounds of every point and shape (control points included, so possibly a bit large).
  Rect getBounds() const;
  Path shift(Offset o) const;
  Path transform(const Matrix4& m) const;

 private:
  std::vector<Command> commands_;
  Offset current_;
};

}  // namespace ui
