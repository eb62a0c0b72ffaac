#pragma once
// The layout protocol of slivers, the pieces of a scrolling viewport: the constraints tell a
// sliver which part of it is in view; its geometry tells the viewport how much room it takes.
#include <optional>
#include <string>

#include "platform/ui/rendering/box_constraints.hpp"
#include "platform/ui/scrolling/axis_direction.hpp"

namespace ui {

enum class GrowthDirection { forward, reverse };

class SliverConstraints final : public Constraints {
 public:
  AxisDirection axisDirection = AxisDirection::down;
  GrowthDirection growthDirection = GrowthDirection::forward;
  ScrollDirection userScrollDirection = ScrollDirection::idle;
  // How far the viewport's leading edge is past this sliver's start (0 when the sliver starts
  // in view or further on).
  double scrollOffset = 0;
  // The scroll extent of the slivers before this one.
  double precedingScrollExtent = 0;
  // How much of this sliver's start is covered by slivers painted over it (pinned headers).
  double overlap = 0;
  // Room left in the viewport for this sliver and those after it.
  double remainingPaintExtent = 0;
  double crossAxisExtent = 0;
  AxisDirection crossAxisDirection = AxisDirection::right;
  double viewportMainAxisExtent = 0;
  // The region (from cacheOrigin relative to scrollOffset) in which children should be built
  // ahead of being shown.
  double remainingCacheExtent = 0;
  double cacheOrigin = 0;

  Axis axis() const { return axisDirectionToAxis(axisDirection); }
  bool isTight() const override { return false; }
  bool isNormalized() const override;
  std::string toString() const override;
  // Box constraints for a child: the cross axis tight, the main axis between min and max.
  BoxConstraints asBoxConstraints(double minExtent = 0, double maxExtent = kInfinity,
                                  std::optional<double> crossAxisExtent = std::nullopt) const;
  bool operator==(const SliverConstraints&) const = default;
};

struct SliverGeometry {
  // How far the next sliver starts after this one.
  double scrollExtent = 0;
  // Where painting starts relative to the sliver's layout position (negative: overlapping the
  // previous sliver).
  double paintOrigin = 0;
  // How much of the viewport this sliver paints.
  double paintExtent = 0;
  // How far the next sliver is placed in the viewport (defaults to paintExtent).
  std::optional<double> layoutExtent = {};
  double maxPaintExtent = 0;
  // What a pinned sliver keeps covered at the viewport's leading edge.
  double maxScrollObstructionExtent = 0;
  std::optional<double> hitTestExtent = {};
  std::optional<bool> visible = {};
  bool hasVisualOverflow = false;
  // Set when the sliver cannot lay out at this offset: the viewport shifts the offset by this
  // much and lays out again.
  std::optional<double> scrollOffsetCorrection = {};
  // How much of the cache region the sliver used.
  std::optional<double> cacheExtent = {};

  double layout() const { return layoutExtent.value_or(paintExtent); }
  double hitTest() const { return hitTestExtent.value_or(paintExtent); }
  bool isVisible() const { return visible.value_or(paintExtent > 0); }
  double cache() const { return cacheExtent.value_or(layout()); }
  static SliverGeometry zero() { return {}; }
};

}  // namespace ui
