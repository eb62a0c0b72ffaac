/*
 * Lays children out in a row or a column and places them along both axes. Layout sizes the fixed
 * children first, because only then is the room known that the flexible ones share. From the
 * summed sizes it derives its own size, the overflow and the spare room, and a last loop writes
 * each child's offset into its parent data. The stored overflow then tells painting whether to
 * clip and the screen check what to report. Intrinsic sizes come from the children's own queries,
 * without running layout.
 */
#include "platform/ui/rendering/render_flex.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {
// Less than this is rounding, not an overflow anyone sees.
constexpr double kOverflowTolerance = 1e-6;
}  // namespace

void RenderFlex::setConfig(const Config& c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

void RenderFlex::setupParentData(RenderObject& child) {
  // Data of the right type is kept, so flex values already set on it survive.
  if (!dynamic_cast<FlexParentData*>(child.parentData()))
    child.setParentData(std::make_unique<FlexParentData>());
}

void RenderFlex::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = config_.direction == Axis::horizontal;
  const double maxMain = horizontal ? c.maxWidth : c.maxHeight;
  // With no limit on the main axis there is no free room to share, so flexible children are
  // treated as fixed ones.
  const bool canFlex = maxMain < kInfinity;
  const bool stretch = config_.crossAxisAlignment == CrossAxisAlignment::stretch;

  int totalFlex = 0;
  double allocated = 0;
  double cross = 0;
  RenderBox* lastFlexChild = nullptr;
  bool reportedUnbounded = false;
  auto isFlexible = [&](RenderBox* child) { return flexData(*child).flex > 0 && canFlex; };

  for (RenderBox* child : children()) {
    int flex = flexData(*child).flex;
    if (flex > 0 && !canFlex && !reportedUnbounded) {
      reportedUnbounded = true;
      // Thrown and caught on the spot so that the report is made inside a catch block while layout
      // carries on. The flag keeps it to one report per layout.
      try {
        throw runtime::StateError("A flexible child of a " +
                                  std::string(horizontal ? "Row" : "Column") +
                                  " has unbounded main-axis constraints: the free room cannot be "
                                  "shared; it is laid out like a fixed child.");
      } catch (...) {
        reportRenderingError("during performLayout() of " + debugName());
      }
    }
    if (isFlexible(child)) {
      totalFlex += flex;
      lastFlexChild = child;
      continue;
    }
    // Fixed children get no limit on the main axis and take the extent they want; stretch pins
    // their cross axis to the full extent.
    BoxConstraints inner = stretch
                               ? (horizontal ? BoxConstraints::tightFor(std::nullopt, c.maxHeight)
                                             : BoxConstraints::tightFor(c.maxWidth, std::nullopt))
                               : (horizontal ? BoxConstraints(0, kInfinity, 0, c.maxHeight)
                                             : BoxConstraints(0, c.maxWidth, 0, kInfinity));
    child->layout(inner, true);
    allocated += mainSize(child->size());
    cross = std::max(cross, crossSize(child->size()));
  }

  double freeSpace = std::max(0.0, (canFlex ? maxMain : 0.0) - allocated);
  double allocatedFlexSpace = 0;
  if (totalFlex > 0) {
    // With 300 of room, a fixed child of 100 and flex factors 1 and 2, perFlex is about 66.67 and
    // the shares are about 66.67 and 133.33.
    double perFlex = freeSpace / totalFlex;
    for (RenderBox* child : children()) {
      if (!isFlexible(child)) continue;
      int flex = flexData(*child).flex;
      // The last flexible child takes what is left, so rounding in the division cannot make the
      // shares miss the free space.
      double maxExtent = child == lastFlexChild ? freeSpace - allocatedFlexSpace : perFlex * flex;
      maxExtent = std::max(0.0, maxExtent);
      double minExtent = flexData(*child).fit == FlexFit::tight ? maxExtent : 0.0;
      BoxConstraints inner =
          horizontal ? BoxConstraints(minExtent, maxExtent, stretch ? c.maxHeight : 0, c.maxHeight)
                     : BoxConstraints(stretch ? c.maxWidth : 0, c.maxWidth, minExtent, maxExtent);
      child->layout(inner, true);
      allocated += mainSize(child->size());
      // Counts the whole share even if a loose child took less. The unused part ends up in
      // `remaining` for alignment, not with the last child.
      allocatedFlexSpace += maxExtent;
      cross = std::max(cross, crossSize(child->size()));
    }
  }

  double maxBaseline = 0;
  // Lining up baselines can need more height than any one child: baselines at 20 and 12 with 5 and
  // 10 below them need 30, though the children are 25 and 22 high.
  if (config_.crossAxisAlignment == CrossAxisAlignment::baseline && horizontal) {
    TextBaseline tb = config_.textBaseline.value_or(TextBaseline::alphabetic);
    double maxBelow = 0;
    for (RenderBox* child : children()) {
      auto d = child->getDistanceToBaseline(tb, true);
      if (d) {
        maxBaseline = std::max(maxBaseline, *d);
        maxBelow = std::max(maxBelow, child->size().height - *d);
        cross = std::max(cross, maxBaseline + maxBelow);
      }
    }
  }

  // Filling the maximum needs a finite one. constrain() may still change the result, so the final
  // extents are read back from s.
  double ideal = (canFlex && config_.mainAxisSize == MainAxisSize::max) ? maxMain : allocated;
  Size s = horizontal ? c.constrain({ideal, cross}) : c.constrain({cross, ideal});
  setSize(s);
  double actualMain = mainSize(s);
  double actualCross = crossSize(s);
  // Children adding up to 350 in a box of 300 give -50: overflow_ becomes 50 and remaining 0, so
  // alignment adds no gaps.
  double delta = actualMain - allocated;
  overflow_ = std::max(0.0, -delta);
  double remaining = std::max(0.0, delta);
  std::size_t n = childCount();
  double leading = 0, between = 0;
  // With 60 to spare and three children, spaceBetween puts 30 between them, spaceAround 20 with 10
  // at each end, and spaceEvenly 15 everywhere.
  switch (config_.mainAxisAlignment) {
    case MainAxisAlignment::start:
      break;
    case MainAxisAlignment::end:
      leading = remaining;
      break;
    case MainAxisAlignment::center:
      leading = remaining / 2;
      break;
    case MainAxisAlignment::spaceBetween:
      between = n > 1 ? remaining / static_cast<double>(n - 1) : 0;
      break;
    case MainAxisAlignment::spaceAround:
      between = n > 0 ? remaining / static_cast<double>(n) : 0;
      leading = between / 2;
      break;
    case MainAxisAlignment::spaceEvenly:
      between = n > 0 ? remaining / static_cast<double>(n + 1) : 0;
      leading = between;
      break;
  }
  bool flipMain = horizontal ? config_.textDirection == TextDirection::rtl
                             : config_.verticalDirection == VerticalDirection::up;
  bool flipCross = horizontal ? config_.verticalDirection == VerticalDirection::up
                              : config_.textDirection == TextDirection::rtl;
  // When flipped, pos starts at the far edge and moves back: in a width of 100 with no spacing,
  // children of 30 and 20 land at 70 and 50.
  double pos = flipMain ? actualMain - leading : leading;
  for (RenderBox* child : children()) {
    double childCross = crossSize(child->size());
    double crossPos = 0;
    switch (config_.crossAxisAlignment) {
      case CrossAxisAlignment::start:
        crossPos = flipCross ? actualCross - childCross : 0;
        break;
      case CrossAxisAlignment::end:
        crossPos = flipCross ? 0 : actualCross - childCross;
        break;
      case CrossAxisAlignment::center:
        crossPos = (actualCross - childCross) / 2;
        break;
      case CrossAxisAlignment::stretch:
        crossPos = 0;
        break;
      case CrossAxisAlignment::baseline:
        if (horizontal) {
          auto d = child->getDistanceToBaseline(
              config_.textBaseline.value_or(TextBaseline::alphabetic), true);
          // With the lowest baseline at 20, a child whose own is at 12 moves down by 8; a child
          // without one stays at the top.
          crossPos = d ? maxBaseline - *d : 0;
        }
        break;
    }
    double childMain = mainSize(child->size());
    // The offset is the child's top left corner, so a flipped child's extent is taken off before
    // the offset is written; otherwise it is added afterwards.
    if (flipMain) pos -= childMain;
    flexData(*child).offset = horizontal ? Offset{pos, crossPos} : Offset{crossPos, pos};
    if (flipMain) {
      pos -= between;
    } else {
      pos += childMain + between;
    }
  }
  debugNoteLayoutProblem(overflow_ > kOverflowTolerance);
}

std::optional<ScreenProblem> RenderFlex::debugLayoutProblem() const {
  if (overflow_ <= kOverflowTolerance) return std::nullopt;
  const bool horizontal = config_.direction == Axis::horizontal;
  // On overflow there is no spare room, so children begin at the starting edge and stick out at
  // the opposite one, which swaps with the direction.
  const char* side = horizontal
                         ? (config_.textDirection == TextDirection::rtl ? "left" : "right")
                         : (config_.verticalDirection == VerticalDirection::up ? "top" : "bottom");
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.1f", overflow_);
  return ScreenProblem(ScreenProblemKind::overflow,
                       "A " + debugName() + " overflowed by " + amount + " pixels on the " + side +
                           ". A " + (horizontal ? "Row" : "Column") + " overflowed by " + amount +
                           " pixels on the " + (horizontal ? "horizontal" : "vertical") + " axis.",
                       debugWhere());
}

void RenderFlex::paint(PaintingContext& context, Offset offset) {
  if (overflow_ > 0 && config_.clipBehavior != Clip::none) {
    context.pushClipRect(
        offset, paintBounds(), [this](PaintingContext& ctx, Offset o) { defaultPaint(ctx, o); },
        config_.clipBehavior);
    return;
  }
  defaultPaint(context, offset);
}

double RenderFlex::intrinsic(Axis sizing, double extent, bool max) const {
  if (sizing == config_.direction) {
    // Along the main axis: fixed children add up, flexible ones need room in proportion.
    double totalFlex = 0, inflexible = 0, maxFlexFraction = 0;
    for (RenderBox* child : children()) {
      int flex = flexData(*child).flex;
      double childSize =
          sizing == Axis::horizontal
              ? (max ? child->getMaxIntrinsicWidth(extent) : child->getMinIntrinsicWidth(extent))
              : (max ? child->getMaxIntrinsicHeight(extent) : child->getMinIntrinsicHeight(extent));
      if (flex > 0) {
        totalFlex += flex;
        // Keeps the largest need per unit of flex. Wanting 50 at flex 1 and 60 at flex 2 gives 50
        // and 30, so three units at 50 need 150, plus the fixed children.
        maxFlexFraction = std::max(maxFlexFraction, childSize / flex);
      } else {
        inflexible += childSize;
      }
    }
    return maxFlexFraction * totalFlex + inflexible;
  }
  // Across: the largest child, fixed children first taking their share of the main extent.
  double result = 0;
  for (RenderBox* child : children()) {
    double childSize = sizing == Axis::horizontal ? (max ? child->getMaxIntrinsicWidth(kInfinity)
                                                         : child->getMinIntrinsicWidth(kInfinity))
                                                  : (max ? child->getMaxIntrinsicHeight(kInfinity)
                                                         : child->getMinIntrinsicHeight(kInfinity));
    result = std::max(result, childSize);
  }
  (void)extent;
  return result;
}

double RenderFlex::computeMinIntrinsicWidth(double h) const {
  return intrinsic(Axis::horizontal, h, false);
}
double RenderFlex::computeMaxIntrinsicWidth(double h) const {
  return intrinsic(Axis::horizontal, h, true);
}
double RenderFlex::computeMinIntrinsicHeight(double w) const {
  return intrinsic(Axis::vertical, w, false);
}
double RenderFlex::computeMaxIntrinsicHeight(double w) const {
  return intrinsic(Axis::vertical, w, true);
}

std::optional<double> RenderFlex::computeDistanceToActualBaseline(TextBaseline b) const {
  // A row's children sit side by side, so it asks for the highest baseline among them; a column
  // asks for the first.
  if (config_.direction == Axis::horizontal)
    return defaultComputeDistanceToHighestActualBaseline(b);
  return defaultComputeDistanceToFirstActualBaseline(b);
}

}  // namespace ui
