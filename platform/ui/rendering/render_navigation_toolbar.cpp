/*
 * Lays out up to three toolbar parts, then paints and hit-tests them. performLayout measures the
 * leading part, then the trailing one, then fits the end insets into what is left, and gives the
 * middle part the gap between. It also records whether the middle part found room; painting and
 * hit testing read that through hiddenMiddle, so they agree with the last layout.
 */
#include "platform/ui/rendering/render_navigation_toolbar.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Negative, infinite and NaN insets count as no room.
double room(double inset) { return std::isfinite(inset) && inset > 0 ? inset : 0; }

}  // namespace

void RenderNavigationToolbar::set(const NavigationToolbarLayout& layout) {
  if (layout == layout_) return;
  layout_ = layout;
  markNeedsLayout();
}

Size RenderNavigationToolbar::computeDryLayout(const BoxConstraints& c) const {
  // An unbounded axis falls back to its minimum, since a box cannot take an infinite size.
  const Size big = c.biggest();
  return {std::isfinite(big.width) ? big.width : c.minWidth,
          std::isfinite(big.height) ? big.height : c.minHeight};
}

void RenderNavigationToolbar::performLayout() {
  const Size size = computeDryLayout(constraints());
  setSize(size);
  const double width = size.width;
  const double height = size.height;
  std::size_t next = 0;
  // Children are taken in order, one for each flag set, so the flags must match the children
  // present or a part is taken for another. A flag without a child left gives null.
  auto take = [&](bool present) -> RenderBox* {
    return present && next < children().size() ? children()[next++] : nullptr;
  };
  RenderBox* leading = take(layout_.hasLeading);
  RenderBox* middle = take(layout_.hasMiddle);
  RenderBox* trailing = take(layout_.hasTrailing);

  // The leading part first, then the trailing part in what it leaves.
  double leadingWidth = 0;
  if (leading) {
    leading->layout(BoxConstraints(0, width, height, height), true);
    leadingWidth = std::min(leading->size().width, width);
  }
  double trailingWidth = 0;
  if (trailing) {
    // Unlike the leading part, which is forced to the full height, this one may be lower and is
    // centred below.
    trailing->layout(BoxConstraints(0, std::max(0.0, width - leadingWidth), 0, height), true);
    trailingWidth = trailing->size().width;
  }
  // The room at the ends shares what both parts leave, in proportion.
  double start = room(layout_.leadingInset);
  double end = room(layout_.trailingInset);
  const double free = std::max(0.0, width - leadingWidth - trailingWidth);
  if (start + end > free) {
    // With 200 free and insets of 150 and 250, the scale is 0.5 and they become 75 and 125. The
    // sum is above zero here, because free is never negative.
    const double scale = free / (start + end);
    start *= scale;
    end *= scale;
  }
  if (leading) {
    boxData(*leading).offset = {start, (height - leading->size().height) / 2};
  }
  // Right-aligned before the end inset, but never starting before the leading part ends.
  const double trailingLeft = std::max(start + leadingWidth, width - end - trailingWidth);
  if (trailing) {
    boxData(*trailing).offset = {trailingLeft, (height - trailing->size().height) / 2};
  }

  middleHidden_ = false;
  if (middle) {
    const double spacing = room(layout_.middleSpacing);
    const double from = start + leadingWidth + spacing;
    const double to = (trailing ? trailingLeft : width - end) - spacing;
    // No room at all: the middle part gives way whole (laid out at its own width, so nothing of
    // it is cut, and neither painted nor hit).
    middleHidden_ = to - from < 1;
    // The gap may be negative here, so a hidden middle part must not get it as its maximum width.
    middle->layout(BoxConstraints(0, middleHidden_ ? kInfinity : to - from, 0, height), true);
    const Size m = middle->size();
    double x = from;
    if (layout_.centerMiddle) {
      // Centred in the whole bar, unless that runs it under a part: then just clear of it.
      x = (width - m.width) / 2;
      if (x + m.width > to) x = to - m.width;
      // Comes last so that clearing the leading part wins. In a bar 400 wide with from at 116, a
      // middle part 200 wide would centre at 100 and is moved to 116.
      if (x < from) x = from;
    }
    boxData(*middle).offset = {x, (height - m.height) / 2};
  }
}

RenderBox* RenderNavigationToolbar::hiddenMiddle() const {
  if (!middleHidden_ || !layout_.hasMiddle) return nullptr;
  // The middle part follows the leading one when there is one, matching the order in which layout
  // takes the children.
  const std::size_t index = layout_.hasLeading ? 1 : 0;
  return index < children().size() ? children()[index] : nullptr;
}

void RenderNavigationToolbar::paint(PaintingContext& context, Offset offset) {
  const RenderBox* hidden = hiddenMiddle();
  for (auto* c : children()) {
    if (c != hidden) context.paintChild(*c, offset + boxData(*c).offset);
  }
}

bool RenderNavigationToolbar::hitTestChildren(BoxHitTestResult& result, Offset position) {
  const RenderBox* hidden = hiddenMiddle();
  // Goes backwards through the paint order, so where parts overlap the one painted on top is asked
  // first.
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    RenderBox* child = *it;
    if (child == hidden) continue;
    if (result.addWithPaintOffset(
            boxData(*child).offset, position,
            [child](BoxHitTestResult& r, Offset p) { return child->hitTest(r, p); })) {
      return true;
    }
  }
  return false;
}

}  // namespace ui
