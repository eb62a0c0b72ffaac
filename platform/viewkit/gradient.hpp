#pragma once
// Gradients: as a view they fill what they are offered; as a shape style they fill a shape.
#include <vector>

#include "platform/ui/painting/gradient.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

// A point in a view's bounds, as fractions of its size (0,0 top-leading, 1,1 bottom-trailing).
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;

  static constexpr UnitPoint topLeading() { return {0, 0}; }
  static constexpr UnitPoint top() { return {0.5, 0}; }
  static constexpr UnitPoint topTrailing() { return {1, 0}; }
  static constexpr UnitPoint leading() { return {0, 0.5}; }
  static constexpr UnitPoint center() { return {0.5, 0.5}; }
  static constexpr UnitPoint trailing() { return {1, 0.5}; }
  static constexpr UnitPoint bottomLeading() { return {0, 1}; }
  static constexpr UnitPoint bottom() { return {0.5, 1}; }
  static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
  ui::Alignment toUi() const { return {2 * x - 1, 2 * y - 1}; }
};

struct GradientStop {
  ui::Color color;
  double location;
};

struct LinearGradient : View<LinearGradient> {
  std::vector<GradientStop> stops;
  UnitPoint startPoint = UnitPoint::top();
  UnitPoint endPoint = UnitPoint::bottom();

  // Colours spread evenly from the start to the end point.
  LinearGradient(std::vector<ui::Color> colors, UnitPoint start, UnitPoint end);
  LinearGradient(std::vector<GradientStop> stops, UnitPoint start, UnitPoint end);

  std::shared_ptr<const ui::Gradient> toUi() const;
  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
