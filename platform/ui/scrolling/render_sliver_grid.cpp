/*
 * Lays out the grid cells that fall in the cache region and drops the others. The delegate turns
 * the constraints into a tile layout, which maps scroll offsets to child indexes and indexes to
 * cell geometry. Each pass first collects children outside the wanted range, then fills in missing
 * ones before the first kept child, then walks forward to the last wanted index. The child manager
 * must be told when layout starts and finishes, on every way out.
 */
#include "platform/ui/scrolling/render_sliver_grid.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

RenderSliverGrid::RenderSliverGrid(RenderSliverBoxChildManager& manager,
                                   SliverGridDelegatePtr gridDelegate)
    : RenderSliverMultiBoxAdaptor(manager), gridDelegate_(std::move(gridDelegate)) {
  if (!gridDelegate_) throw runtime::ArgumentError("a grid needs a grid delegate");
}

void RenderSliverGrid::setGridDelegate(SliverGridDelegatePtr d) {
  if (!d) throw runtime::ArgumentError("a grid needs a grid delegate");
  if (d == gridDelegate_) return;
  // The type check comes first, so shouldRelayout() is called only with a delegate of its own
  // type. A different type forces a layout.
  bool relayout = typeid(*d) != typeid(*gridDelegate_) || d->shouldRelayout(*gridDelegate_);
  // The new delegate is stored even if no layout is requested, so the next one uses it.
  gridDelegate_ = std::move(d);
  if (relayout) markNeedsLayout();
}

void RenderSliverGrid::performLayout() {
  auto& manager = childManager();
  manager.didStartLayout();
  manager.setDidUnderflow(false);
  const SliverConstraints& c = constraints();
  // Every exit goes through here, which keeps didStartLayout() and didFinishLayout() paired.
  auto done = [&](const SliverGeometry& g) {
    setGeometry(g);
    forgetReplacedOffsets();
    manager.didFinishLayout();
  };
  double scrollOffset = c.scrollOffset + c.cacheOrigin;
  double targetEndScrollOffset = scrollOffset + c.remainingCacheExtent;
  SliverGridRegularTileLayout layout = gridDelegate_->layout(c);
  // Written as a negation so that a NaN stride is caught too.
  if (!(layout.mainAxisStride() > 0)) {
    // Cells of no extent: nothing can be shown.
    collectGarbage(static_cast<int>(children().size()), 0);
    done(SliverGeometry::zero());
    return;
  }
  int firstIndex = layout.minChildIndexForScrollOffset(scrollOffset);
  std::optional<int> targetLastIndex;
  // An endless cache region has no last index; the forward walk then stops only when the manager
  // has no more children.
  if (std::isfinite(targetEndScrollOffset))
    targetLastIndex = layout.maxChildIndexForScrollOffset(targetEndScrollOffset);
  // If the grid shrank while scrolled far down, start at the last existing child: index 40 with 25
  // children becomes 24.
  if (auto count = manager.childCount(); count && *count > 0)
    firstIndex = std::min(firstIndex, *count - 1);
  if (firstChild()) {
    collectGarbage(calculateLeadingGarbage(firstIndex),
                   targetLastIndex ? calculateTrailingGarbage(*targetLastIndex) : 0);
  } else {
    collectGarbage(0, 0);
  }
  SliverGridGeometry firstGeometry = layout.geometryForChildIndex(firstIndex);
  // Collection may have removed every child, so this check cannot be merged with the one above. If
  // no child can be made, report the scroll extent but paint nothing.
  if (!firstChild() && !addInitialChild(firstIndex, firstGeometry.scrollOffset)) {
    double max = layout.computeMaxScrollOffset(manager.childCount().value_or(0));
    SliverGeometry g;
    g.scrollExtent = max;
    g.maxPaintExtent = max;
    done(g);
    return;
  }
  auto place = [&](RenderBox& child, const SliverGridGeometry& geometry) {
    auto& data = dataOf(child);
    data.layoutOffset = geometry.scrollOffset;
    data.crossAxisOffset = geometry.crossAxisOffset;
  };
  double leadingScrollOffset = firstGeometry.scrollOffset;
  double trailingScrollOffset = firstGeometry.trailingScrollOffset();
  RenderBox* trailingWithLayout = nullptr;
  bool reachedEnd = false;
  // Goes backwards from the first kept child: if that is 12 and firstIndex is 8, it inserts 11,
  // 10, 9 and 8.
  for (int index = indexOf(*firstChild()) - 1; index >= firstIndex; --index) {
    SliverGridGeometry geometry = layout.geometryForChildIndex(index);
    RenderBox* child = insertAndLayoutLeadingChild(geometry.boxConstraints(c));
    if (!child) break;
    place(*child, geometry);
    // The first child inserted has the highest index of this run, so the forward walk resumes
    // right after it and lays out the kept children again.
    if (!trailingWithLayout) trailingWithLayout = child;
    trailingScrollOffset = std::max(trailingScrollOffset, geometry.trailingScrollOffset());
  }
  // Nothing was inserted in front, so the first kept child has not been laid out in this pass yet.
  if (!trailingWithLayout) {
    RenderBox* first = firstChild();
    SliverGridGeometry geometry = layout.geometryForChildIndex(indexOf(*first));
    first->layout(geometry.boxConstraints(c), true);
    place(*first, geometry);
    trailingWithLayout = first;
    // The maximum is taken because a later index need not end later; cells side by side may end at
    // different offsets.
    trailingScrollOffset = std::max(trailingScrollOffset, geometry.trailingScrollOffset());
  }
  for (int index = indexOf(*trailingWithLayout) + 1; !targetLastIndex || index <= *targetLastIndex;
       ++index) {
    SliverGridGeometry geometry = layout.geometryForChildIndex(index);
    BoxConstraints childConstraints = geometry.boxConstraints(c);
    RenderBox* child = childAfter(*trailingWithLayout);
    // A missing neighbour or a gap in the indexes both call for inserting a child at this index.
    if (!child || indexOf(*child) != index) {
      child = insertAndLayoutChild(childConstraints, *trailingWithLayout);
      if (!child) {
        reachedEnd = true;
        break;
      }
    } else {
      child->layout(childConstraints, true);
    }
    trailingWithLayout = child;
    place(*child, geometry);
    trailingScrollOffset = std::max(trailingScrollOffset, geometry.trailingScrollOffset());
  }
  int lastIndex = indexOf(*lastChild());
  double estimatedTotal =
      reachedEnd ? trailingScrollOffset
                 : manager.estimateMaxScrollOffset(c, indexOf(*firstChild()), lastIndex,
                                                   leadingScrollOffset, trailingScrollOffset);
  // The estimate may not fall short of what is already laid out; the negated test also replaces a
  // NaN.
  if (!(estimatedTotal >= trailingScrollOffset)) estimatedTotal = trailingScrollOffset;
  SliverGeometry g;
  g.scrollExtent = estimatedTotal;
  g.paintExtent =
      calculatePaintOffset(std::min(c.scrollOffset, leadingScrollOffset), trailingScrollOffset);
  g.maxPaintExtent = estimatedTotal;
  g.cacheExtent = calculateCacheOffset(leadingScrollOffset, trailingScrollOffset);
  g.hasVisualOverflow = estimatedTotal > g.paintExtent || c.scrollOffset > 0.0 || c.overlap != 0.0;
  // The laid-out cells reach the end of the content, so the manager is told that no more will
  // follow.
  if (estimatedTotal == trailingScrollOffset) manager.setDidUnderflow(true);
  done(g);
}

}  // namespace ui
