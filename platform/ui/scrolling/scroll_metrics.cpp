/*
 * Derives how much content lies before, inside and after the viewport from the snapshot's offset
 * and range, and formats the snapshot as text.
 */
#include "platform/ui/scrolling/scroll_metrics.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace ui {

double ScrollMetrics::extentBefore() const { return std::max(pixels - minScrollExtent, 0.0); }

double ScrollMetrics::extentInside() const {
  // The part of the viewport that the content covers.
  double before = std::clamp(minScrollExtent - pixels, 0.0, viewportDimension);
  // With range 0..500, viewport 300 and pixels 550, before is 0 and after is 50, which leaves 250
  // inside.
  double after = std::clamp(pixels - maxScrollExtent, 0.0, viewportDimension);
  return viewportDimension - before - after;
}

double ScrollMetrics::extentAfter() const { return std::max(maxScrollExtent - pixels, 0.0); }

std::string ScrollMetrics::toString() const {
  return fmt::format("ScrollMetrics({:.1f} in [{:.1f}..{:.1f}], viewport {:.1f})", pixels,
                     minScrollExtent, maxScrollExtent, viewportDimension);
}

}  // namespace ui
