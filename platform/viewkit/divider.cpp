#include "platform/viewkit/divider.hpp"

#include <cmath>

#include "platform/viewkit/shapes.hpp"

namespace viewkit {

AnyView Divider::body(const EnvironmentValues& environment) const {
  const double scale = environment.displayScale;
  const double thickness = std::isfinite(scale) && scale > 0 ? 1 / scale : 1;
  return Rectangle().fill(kSeparatorColor).frame({.height = thickness});
}

}  // namespace viewkit
