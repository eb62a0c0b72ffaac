#pragma once
// How a box is decorated: fill colour or gradient, border, corner radii, shadows, shape.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/painting/border.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/painting/gradient.hpp"

namespace ui {

enum class BoxShape { rectangle, circle };

struct BoxShadow {
  Color color{0xFF000000};
  Offset offset = {};
  double blurRadius = 0;
  double spreadRadius = 0;
  BlurStyle blurStyle = BlurStyle::normal;
  bool operator==(const BoxShadow&) const = default;
  double blurSigma() const { return blurRadiusToSigma(blurRadius); }
};

struct BoxDecoration {
  std::optional<Color> color = {};
  std::optional<Border> border = {};
  std::optional<BorderRadius> borderRadius = {};
  std::shared_ptr<const Gradient> gradient = {};
  std::vector<BoxShadow> boxShadow = {};
  BoxShape shape = BoxShape::rectangle;
  std::optional<BlendMode> backgroundBlendMode = {};

  // Room the border takes inside the box.
  EdgeInsets padding() const { return border ? border->dimensions() : EdgeInsets{}; }
  // Whether a point of a box of this size is inside the decorated shape.
  bool hitTest(Size size, Offset position) const;
  void paint(Canvas& canvas, const Rect& rect) const;
  bool operator==(const BoxDecoration& other) const;
};

}  // namespace ui
