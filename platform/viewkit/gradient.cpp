/*
 * Turns colours or stops into a gradient for the ui layer. Both constructors end in the same stop
 * list, which toUi() repairs as it copies it, so stored stops may be in any order; build() paints
 * the result across the offered space.
 */
#include "platform/viewkit/gradient.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/widgets/basic.hpp"
#include "platform/viewkit/color.hpp"

namespace viewkit {

LinearGradient::LinearGradient(std::vector<ui::Color> colors, UnitPoint start, UnitPoint end)
    : startPoint(start), endPoint(end) {
  const std::size_t n = colors.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by n -
    // 1 = 0.
    stops.push_back({colors[i], n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0});
  }
}

LinearGradient::LinearGradient(std::vector<GradientStop> s, UnitPoint start, UnitPoint end)
    : stops(std::move(s)), startPoint(start), endPoint(end) {}

std::shared_ptr<const ui::Gradient> LinearGradient::toUi() const {
  ui::LinearGradient::Args args{.begin = startPoint.toUi(), .end = endPoint.toUi()};
  // Locations out of order or out of range are clamped into a rising sequence.
  double last = 0;
  for (const auto& stop : stops) {
    // Locations 0.5, 0.2, 1.4 become 0.5, 0.5, 1; a NaN counts as 0 and so takes the previous
    // location.
    double at = std::isfinite(stop.location) ? std::clamp(stop.location, 0.0, 1.0) : 0.0;
    at = std::max(at, last);
    last = at;
    args.colors.push_back(stop.color);
    args.stops.push_back(at);
  }
  // One stop is doubled into an even colour over 0 to 1, wherever it was placed.
  if (args.colors.size() == 1) {
    args.colors.push_back(args.colors[0]);
    args.stops = {0, 1};
  }
  return std::make_shared<ui::LinearGradient>(std::move(args));
}

ui::WidgetPtr LinearGradient::build(const ViewContext&) const {
  if (stops.empty()) return fillingProposal(ui::SizedBox::shrink());
  return fillingProposal(ui::make<ui::DecoratedBox>({.decoration = {.gradient = toUi()}}));
}

}  // namespace viewkit
