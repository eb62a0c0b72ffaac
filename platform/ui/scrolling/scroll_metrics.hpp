#pragma once
// A snapshot of where a scroll position is: its offset, the range it may take, and the size of
// the viewport that shows it.
#include <string>

#include "platform/ui/scrolling/axis_direction.hpp"

namespace ui {

struct ScrollMetrics {
  double minScrollExtent = 0;
  double maxScrollExtent = 0;
  double pixels = 0;
  double viewportDimension = 0;
  AxisDirection axisDirection = AxisDirection::down;
  double devicePixelRatio = 1.0;

  Axis axis() const { return axisDirectionToAxis(axisDirection); }
  bool outOfRange() const { return pixels < minScrollExtent || pixels > maxScrollExtent; }
  bool atEdge() const { return pixels == minScrollExtent || pixels == maxScrollExtent; }
  // Room before, inside and after the viewport (0 when the position is out of range that way).
  double extentBefore() const;
  double extentInside() const;
  double extentAfter() const;
  // Total scrollable content length including the viewport.
  double extentTotal() const { return maxScrollExtent - minScrollExtent + viewportDimension; }
  std::string toString() const;
};

}  // namespace ui
