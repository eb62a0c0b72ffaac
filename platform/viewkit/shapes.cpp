/*
 * Draws shapes as box decorations. The modifiers return changed copies, and fill() and stroke()
 * each clear the other's setting, so the later call decides. build() first settles the paint and
 * shadow, then picks a widget by kind: circles and rectangles need no measuring, while rounded
 * rectangles and capsules wait for layout to learn their radius.
 */
#include "platform/viewkit/shapes.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/viewkit/color.hpp"

namespace viewkit {

ShapeView ShapeView::fill(ShapeStyle style) const {
  ShapeView copy = *this;
  copy.fillStyle = std::move(style);
  copy.strokeColor.reset();
  return copy;
}

ShapeView ShapeView::stroke(ui::Color color, double width) const {
  ShapeView copy = *this;
  copy.strokeColor = color;
  // An unusable width falls back to 1, not to 0, so asking for a stroke still gives a visible
  // line.
  copy.lineWidth = std::isfinite(width) && width > 0 ? width : 1;
  copy.fillStyle.reset();
  return copy;
}

ShapeView ShapeView::shadow(ui::Color color, double radius, double x, double y) const {
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  ShapeView copy = *this;
  // Non-finite offsets become 0, and a negative blur is raised to 0. A second call replaces the
  // earlier shadow.
  copy.castShadow = ui::BoxShadow{.color = color,
                                  .offset = {finite(x), finite(y)},
                                  .blurRadius = std::max(0.0, finite(radius))};
  return copy;
}

ui::WidgetPtr ShapeView::build(const ViewContext& context) const {
  ui::BoxDecoration decoration;
  if (castShadow) decoration.boxShadow = {*castShadow};
  // The stroke is tested first, so it wins if both public fields were set by hand.
  if (strokeColor) {
    decoration.border = ui::Border::all(*strokeColor, lineWidth);
  } else if (fillStyle && std::holds_alternative<LinearGradient>(*fillStyle)) {
    decoration.gradient = std::get<LinearGradient>(*fillStyle).toUi();
  } else {
    // Gradients were handled above, so a style that gets here holds a colour; with no style the
    // environment's foreground colour is used.
    decoration.color =
        fillStyle ? std::get<ui::Color>(*fillStyle) : context.environment.primaryColor();
  }
  // Copied so that the builder below can capture the shape by value and outlive this view.
  const Shape s = shape;
  if (s.kind == Shape::Kind::circle) {
    // A circle as large as the shorter side, centred.
    decoration.shape = ui::BoxShape::circle;
    return fillingProposal(ui::make<ui::Center>(ui::CenterArgs{
        .child = ui::make<ui::AspectRatio>(
            {.aspectRatio = 1, .child = ui::make<ui::DecoratedBox>({.decoration = decoration})})}));
  }
  if (s.kind == Shape::Kind::rectangle) {
    return fillingProposal(ui::make<ui::DecoratedBox>({.decoration = decoration}));
  }
  return fillingProposal(ui::make<ui::LayoutBuilder>(
      {.builder = [s, decoration](ui::BuildContext&, const ui::BoxConstraints& c) {
        ui::BoxDecoration d = decoration;
        const ui::Size size = c.biggest();
        const double half = std::min(size.width, size.height) / 2;
        // In a 100 x 40 box half is 20: a capsule gets 20, a corner radius of 8 stays 8 and one of
        // 30 is cut to 20. The inner max keeps the clamp's upper bound from falling below its
        // lower one.
        const double radius = s.kind == Shape::Kind::capsule
                                  ? half
                                  : std::clamp(std::isfinite(s.cornerRadius) ? s.cornerRadius : 0,
                                               0.0, std::max(0.0, half));
        d.borderRadius = ui::BorderRadius::circular(radius);
        return ui::WidgetPtr(ui::make<ui::DecoratedBox>({.decoration = d}));
      }}));
}

}  // namespace viewkit
