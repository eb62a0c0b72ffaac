/*
 * Checks, prints and converts the constraints a viewport gives a sliver; asBoxConstraints() is the
 * step from sliver layout to the box layout of a child.
 */
#include "platform/ui/scrolling/sliver_constraints.hpp"

#include <fmt/format.h>

#include <cmath>

namespace ui {

bool SliverConstraints::isNormalized() const {
  // A NaN in a compared extent fails as well, since comparisons with NaN are false.
  return scrollOffset >= 0 && crossAxisExtent >= 0 && remainingPaintExtent >= 0 &&
         axisDirectionToAxis(axisDirection) != axisDirectionToAxis(crossAxisDirection) &&
         viewportMainAxisExtent >= 0;
}

std::string SliverConstraints::toString() const {
  return fmt::format(
      "SliverConstraints(scrollOffset: {:.1f}, remainingPaintExtent: {:.1f}, crossAxisExtent: "
      "{:.1f}, overlap: {:.1f}, "
      "cacheOrigin: {:.1f}, remainingCacheExtent: {:.1f})",
      scrollOffset, remainingPaintExtent, crossAxisExtent, overlap, cacheOrigin,
      remainingCacheExtent);
}

BoxConstraints SliverConstraints::asBoxConstraints(double minExtent, double maxExtent,
                                                   std::optional<double> cross) const {
  double c = cross.value_or(crossAxisExtent);
  // The cross pair goes first for a vertical sliver: with a crossAxisExtent of 400 and the
  // defaults, the result is {400, 400, 0, infinity}.
  if (axis() == Axis::vertical) return {c, c, minExtent, maxExtent};
  return {minExtent, maxExtent, c, c};
}

}  // namespace ui
