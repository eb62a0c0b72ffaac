#pragma once
// Shapes: they fill what they are offered, with the foreground colour unless told otherwise, or
// draw their outline (inside their bounds) with a stroke; a shape can cast a blurred shadow of its
// outline.
#include <optional>
#include <variant>

#include "platform/ui/painting/box_decoration.hpp"
#include "platform/viewkit/gradient.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

using ShapeStyle = std::variant<ui::Color, LinearGradient>;

struct Shape {
  enum class Kind { rectangle, roundedRectangle, capsule, circle };
  Kind kind = Kind::rectangle;
  double cornerRadius = 0;
};

struct ShapeView : View<ShapeView> {
  Shape shape;
  std::optional<ShapeStyle> fillStyle = {};
  std::optional<ui::Color> strokeColor = {};
  double lineWidth = 1;
  std::optional<ui::BoxShadow> castShadow = {};

  ShapeView fill(ShapeStyle style) const;
  ShapeView stroke(ui::Color color, double width = 1) const;
  // A shadow of the shape's outline under it, blurred by `radius` points and moved by (x, y).
  ShapeView shadow(ui::Color color, double radius, double x = 0, double y = 0) const;
  ui::WidgetPtr build(const ViewContext& context) const;
};

inline ShapeView Rectangle() { return ShapeView{{}, {Shape::Kind::rectangle}}; }
inline ShapeView RoundedRectangle(double cornerRadius) {
  return ShapeView{{}, {Shape::Kind::roundedRectangle, cornerRadius}};
}
inline ShapeView Capsule() { return ShapeView{{}, {Shape::Kind::capsule}}; }
inline ShapeView Circle() { return ShapeView{{}, {Shape::Kind::circle}}; }

}  // namespace viewkit
