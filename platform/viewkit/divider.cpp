/*
 * Draws the divider as a filled rectangle with only its height fixed.
 */
#include "platform/viewkit/divider.hpp"

#include <cmath>

#include "platform/viewkit/shapes.hpp"

namespace viewkit {

ui::Color separatorColor(const EnvironmentValues& environment) {
  return environment.colorScheme == ColorScheme::dark ? kDarkSeparatorColor : kSeparatorColor;
}

AnyView Divider::body(const EnvironmentValues& environment) const {
  const double scale = environment.displayScale;
  // A scale of 3 gives a third of a point; zero, negative or non-finite scales give 1.
  const double thickness = std::isfinite(scale) && scale > 0 ? 1 / scale : 1;
  return Rectangle().fill(separatorColor(environment)).frame({.height = thickness});
}

}  // namespace viewkit
