/*
 * Makes colours from fractional channels and draws a colour as a box that fills its space.
 * Channels and opacity are clamped to 0 to 1 before scaling.
 */
#include "platform/viewkit/color.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/widgets/basic.hpp"

namespace viewkit {
namespace {

int channel(double v) {
  // NaN would pass through clamp; infinities give 0 as well, not 255.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

Color Color::rgb(double red, double green, double blue, double opacity) {
  return Color(ui::Color::fromARGB(channel(opacity), channel(red), channel(green), channel(blue)));
}

Color Color::opacity(double opacity) const {
  const double a = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
  // Scales the existing alpha: 128 at opacity 0.5 becomes 64.
  return Color(value.withAlpha(static_cast<int>(std::lround(value.alpha() * a))));
}

ui::WidgetPtr fillingProposal(ui::WidgetPtr child) {
  // LimitedBox applies its limits only to unbounded directions, where expanding would otherwise be
  // infinite.
  return ui::make<ui::LimitedBox>(
      {.maxWidth = 10, .maxHeight = 10, .child = ui::SizedBox::expand(std::move(child))});
}

ui::WidgetPtr Color::build(const ViewContext&) const {
  return fillingProposal(ui::make<ui::ColoredBox>({.color = value}));
}

}  // namespace viewkit
