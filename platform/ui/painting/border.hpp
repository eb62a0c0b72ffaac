#pragma once
// Box borders: one side's look, and the four sides of a box.
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/painting/color.hpp"

namespace ui {

enum class BorderStyle { none, solid };

struct BorderSide {
  Color color{0xFF000000};
  double width = 1.0;
  BorderStyle style = BorderStyle::solid;

  static constexpr BorderSide none() { return {Color(0xFF000000), 0.0, BorderStyle::none}; }
  // Width that counts for layout (0 when the side is not drawn).
  constexpr double paintedWidth() const { return style == BorderStyle::none ? 0.0 : width; }
  constexpr bool operator==(const BorderSide&) const = default;
};

// The four sides, drawn inside the box's edge.
struct Border {
  BorderSide top = BorderSide::none();
  BorderSide right = BorderSide::none();
  BorderSide bottom = BorderSide::none();
  BorderSide left = BorderSide::none();

  static constexpr Border all(Color color = Color(0xFF000000), double width = 1.0,
                              BorderStyle style = BorderStyle::solid) {
    BorderSide s{color, width, style};
    return {s, s, s, s};
  }
  static constexpr Border fromBorderSide(BorderSide s) { return {s, s, s, s}; }
  static constexpr Border symmetric(BorderSide vertical = BorderSide::none(),
                                    BorderSide horizontal = BorderSide::none()) {
    return {horizontal, vertical, horizontal, vertical};
  }

  constexpr EdgeInsets dimensions() const {
    return {left.paintedWidth(), top.paintedWidth(), right.paintedWidth(), bottom.paintedWidth()};
  }
  constexpr bool isUniform() const { return top == right && right == bottom && bottom == left; }
  constexpr bool operator==(const Border&) const = default;

  // Paints the border inside rect; a radius rounds it (ignored for circles).
  void paint(Canvas& canvas, const Rect& rect, const BorderRadius* radius, bool circle) const;
};

}  // namespace ui
