/*
 * Lays out lazily built children along the scroll axis, for items that measure themselves and for
 * items of one fixed extent. The measuring list finds each offset by adding up the extents before
 * it, so it works from the children it already has and issues a scroll correction when an
 * estimated start proves wrong. The fixed list computes indexes and offsets by division and
 * multiplication instead. Both keep only children in the cache region, and both report to the
 * child manager at the start and end of a pass.
 */
#include "platform/ui/scrolling/render_sliver_list.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {
constexpr double kPrecision = 1e-10;

// Turns a quotient into a child index. The small tolerance absorbs rounding: a value 1e-11 below 3
// gives 3, not 2. Zero, negative values and NaN give 0, and the cap avoids converting a double too
// large for int.
int floorIndex(double value) {
  if (!(value > 0)) return 0;
  double f = std::floor(value + kPrecision);
  return f >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                   : static_cast<int>(f);
}
}  // namespace

// Children not laid out yet are skipped. The result is 0 when none has a size, which
// performLayout() takes as no basis for an estimate.
double RenderSliverList::averageExtent() const {
  double total = 0;
  int count = 0;
  for (RenderBox* c : children()) {
    if (!c->hasSize()) continue;
    total += paintExtentOf(*c);
    ++count;
  }
  return count > 0 ? total / count : 0.0;
}

// Every exit of performLayout() ends here, so the manager sees a finish for each start.
void RenderSliverList::finish(const SliverGeometry& g) {
  setGeometry(g);
  forgetReplacedOffsets();
  childManager().didFinishLayout();
}

void RenderSliverList::performLayout() {
  auto& manager = childManager();
  manager.didStartLayout();
  manager.setDidUnderflow(false);
  const SliverConstraints& c = constraints();
  double scrollOffset = c.scrollOffset + c.cacheOrigin;
  double remainingExtent = c.remainingCacheExtent;
  double targetEndScrollOffset = scrollOffset + remainingExtent;
  BoxConstraints childConstraints = c.asBoxConstraints();
  auto offsetOf = [](const RenderBox& b) { return dataOf(b).layoutOffset; };

  // Far away from the children there are: start again near the estimated index.
  if (RenderBox* first = firstChild()) {
    double avg = averageExtent();
    RenderBox* last = lastChild();
    double firstStart = offsetOf(*first);
    double lastEnd = offsetOf(*last) + (last->hasSize() ? paintExtentOf(*last) : 0.0);
    // Far means more than one cache extent away. With children ending at 800 and a region of 1000,
    // an offset of 10000 qualifies; at an average of 50 the list restarts at index 200, placed at
    // 10000, instead of building everything in between.
    if (avg > 0 && (scrollOffset > lastEnd + remainingExtent ||
                    targetEndScrollOffset < firstStart - remainingExtent)) {
      int estimate = floorIndex(scrollOffset / avg);
      if (auto count = manager.childCount())
        estimate = std::clamp(estimate, 0, std::max(0, *count - 1));
      collectGarbage(static_cast<int>(children().size()), 0);
      if (!firstChild()) addInitialChild(estimate, estimate * avg);
    }
  }
  // Also catches a failed jump above, by falling back to the first item; if even that cannot be
  // made, the list is empty.
  if (!firstChild() && !addInitialChild(0, 0.0)) {
    finish(SliverGeometry::zero());
    return;
  }

  RenderBox* first = firstChild();
  first->layout(childConstraints, true);
  // Children before the first until one starts at or before the cache region.
  while (offsetOf(*first) > scrollOffset + kPrecision) {
    RenderBox* before = insertAndLayoutLeadingChild(childConstraints);
    if (!before) break;
    // A new leading child ends where the old first one starts, so kept children need not move: an
    // extent of 50 before offset 300 gives 250.
    dataOf(*before).layoutOffset = offsetOf(*first) - paintExtentOf(*before);
    first = before;
  }
  // The estimates were off: the first child must start at 0, and no child may start before 0.
  // Move the children and tell the viewport to shift the offset by as much.
  double wanted = offsetOf(*first);
  // Item 0 found at 30 gives a shift of -30. If item 5 with extent 40 starts at -20, it is moved
  // to 5 * 40 = 200, leaving room for the items before it, and the shift is 220.
  if (indexOf(*first) == 0) {
    wanted = 0.0;
  } else if (offsetOf(*first) < -kPrecision) {
    wanted = indexOf(*first) * std::max(paintExtentOf(*first), 1.0);
  }
  // The tolerance keeps rounding noise from causing a correction.
  if (std::abs(wanted - offsetOf(*first)) > kPrecision) {
    double shift = wanted - offsetOf(*first);
    dataOf(*first).layoutOffset = wanted;
    SliverGeometry g;
    g.scrollOffsetCorrection = shift;
    finish(g);
    // The pass stops here with just the correction as geometry. Only the first child's offset was
    // updated; the next pass sets the others again as it walks forward.
    return;
  }

  RenderBox* child = first;
  double endScrollOffset = offsetOf(*child) + paintExtentOf(*child);
  // Steps to the next index, reusing the neighbour if its index follows directly and otherwise
  // inserting a child. Each child starts where the previous one ended. On failure the current
  // child and the end offset stay as they were.
  auto advance = [&]() -> bool {
    RenderBox* next = childAfter(*child);
    if (next && indexOf(*next) == indexOf(*child) + 1) {
      next->layout(childConstraints, true);
    } else {
      next = insertAndLayoutChild(childConstraints, *child);
      if (!next) return false;
    }
    child = next;
    dataOf(*child).layoutOffset = endScrollOffset;
    endScrollOffset += paintExtentOf(*child);
    return true;
  };

  int leadingGarbage = 0;
  // Counts the children that end before the cache region. With extents of 50 from 0 and a region
  // starting at 120, items 0 and 1 are counted and item 2, ending at 150, is kept.
  while (endScrollOffset < scrollOffset) {
    ++leadingGarbage;
    if (!advance()) {
      // The content ends before the view: keep the last child so its end stays known.
      collectGarbage(leadingGarbage - 1, 0);
      RenderBox* last = lastChild();
      double extent = offsetOf(*last) + paintExtentOf(*last);
      SliverGeometry g;
      g.scrollExtent = extent;
      g.maxPaintExtent = extent;
      finish(g);
      return;
    }
  }
  bool reachedEnd = false;
  while (endScrollOffset < targetEndScrollOffset) {
    if (!advance()) {
      reachedEnd = true;
      break;
    }
  }
  int trailingGarbage = 0;
  // What follows the last child needed lies beyond the cache region. Collection waits until both
  // counts are known, because the walk still uses these children as neighbours.
  for (RenderBox* after = childAfter(*child); after; after = childAfter(*after)) ++trailingGarbage;
  collectGarbage(leadingGarbage, trailingGarbage);

  first = firstChild();
  RenderBox* last = lastChild();
  double leadingOffset = offsetOf(*first);
  double estimatedMax = reachedEnd
                            ? endScrollOffset
                            : manager.estimateMaxScrollOffset(c, indexOf(*first), indexOf(*last),
                                                              leadingOffset, endScrollOffset);
  // The estimate may not be less than the end already measured; the negated test also replaces a
  // NaN.
  if (!(estimatedMax >= endScrollOffset)) estimatedMax = endScrollOffset;
  SliverGeometry g;
  g.scrollExtent = estimatedMax;
  g.paintExtent = calculatePaintOffset(leadingOffset, endScrollOffset);
  g.cacheExtent = calculateCacheOffset(leadingOffset, endScrollOffset);
  g.maxPaintExtent = estimatedMax;
  g.hasVisualOverflow =
      endScrollOffset > c.scrollOffset + c.remainingPaintExtent || c.scrollOffset > 0.0;
  // The last child laid out ends the content, so the manager is told there is nothing more to
  // show.
  if (estimatedMax == endScrollOffset) manager.setDidUnderflow(true);
  finish(g);
}

// ---- fixed extent ----

RenderSliverFixedExtentList::RenderSliverFixedExtentList(RenderSliverBoxChildManager& manager,
                                                         double itemExtent,
                                                         std::optional<double> viewportFraction)
    : RenderSliverMultiBoxAdaptor(manager),
      itemExtent_(itemExtent),
      viewportFraction_(viewportFraction) {}

void RenderSliverFixedExtentList::setItemExtent(double extent,
                                                std::optional<double> viewportFraction) {
  if (extent == itemExtent_ && viewportFraction == viewportFraction_) return;
  itemExtent_ = extent;
  viewportFraction_ = viewportFraction;
  markNeedsLayout();
}

// A viewport fraction takes precedence over the fixed extent: 0.8 of a viewport of 400 gives 320.
// An infinite, NaN or non-positive result becomes 0, which performLayout() treats as nothing to
// place. It reads the constraints, so it depends on the current layout.
double RenderSliverFixedExtentList::itemExtent() const {
  double e =
      viewportFraction_ ? constraints().viewportMainAxisExtent * *viewportFraction_ : itemExtent_;
  return std::isfinite(e) && e > 0 ? e : 0.0;
}

void RenderSliverFixedExtentList::performLayout() {
  auto& manager = childManager();
  manager.didStartLayout();
  manager.setDidUnderflow(false);
  const SliverConstraints& c = constraints();
  double extent = itemExtent();
  auto done = [&](const SliverGeometry& g) {
    setGeometry(g);
    forgetReplacedOffsets();
    manager.didFinishLayout();
  };
  if (extent <= 0) {
    // Nothing can be placed without an extent (a viewport of no size).
    collectGarbage(static_cast<int>(children().size()), 0);
    done(SliverGeometry::zero());
    return;
  }
  double scrollOffset = c.scrollOffset + c.cacheOrigin;
  double targetEndScrollOffset = scrollOffset + c.remainingCacheExtent;
  BoxConstraints childConstraints = c.asBoxConstraints(extent, extent);
  int firstIndex = floorIndex(scrollOffset / extent);
  std::optional<int> targetLastIndex;
  if (std::isfinite(targetEndScrollOffset)) {
    // The end is exclusive: with an extent of 100, a region ending at 600 has last index 5, since
    // item 6 only starts there. The tolerance stops a quotient just above 6 from adding an item.
    double last = std::ceil(targetEndScrollOffset / extent - kPrecision) - 1;
    targetLastIndex = last <= 0                                 ? 0
                      : last >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                : static_cast<int>(last);
  }
  // Keeps the start on an existing item when the scroll offset lies past the end of a known count.
  if (auto count = manager.childCount(); count && *count > 0)
    firstIndex = std::min(firstIndex, *count - 1);
  if (firstChild()) {
    int leading = calculateLeadingGarbage(firstIndex);
    int trailing = targetLastIndex ? calculateTrailingGarbage(*targetLastIndex) : 0;
    collectGarbage(leading, trailing);
  } else {
    collectGarbage(0, 0);
  }
  auto maxOffset = [&]() {
    auto count = manager.childCount();
    return count ? extent * *count : extent * (firstIndex + 1);
  };
  // Collection may have emptied the list, so a starting child is needed before the loops below can
  // ask for neighbours.
  if (!firstChild() && !addInitialChild(firstIndex, firstIndex * extent)) {
    SliverGeometry g;
    g.scrollExtent = firstIndex <= 0 ? 0.0 : maxOffset();
    g.maxPaintExtent = g.scrollExtent;
    done(g);
    return;
  }
  RenderBox* trailingWithLayout = nullptr;
  for (int index = indexOf(*firstChild()) - 1; index >= firstIndex; --index) {
    RenderBox* child = insertAndLayoutLeadingChild(childConstraints);
    if (!child) {
      SliverGeometry g;
      g.scrollOffsetCorrection = index * extent;
      done(g);
      return;
    }
    dataOf(*child).layoutOffset = index * extent;
    // Remembers the highest index inserted in front; the forward loop continues from there and
    // lays out the kept children after it.
    if (!trailingWithLayout) trailingWithLayout = child;
  }
  // With nothing inserted in front, the first kept child still needs layout under the current
  // constraints, as the extent may have changed.
  if (!trailingWithLayout) {
    RenderBox* first = firstChild();
    first->layout(childConstraints, true);
    dataOf(*first).layoutOffset = indexOf(*first) * extent;
    trailingWithLayout = first;
  }
  double estimatedMax = kInfinity;
  for (int index = indexOf(*trailingWithLayout) + 1; !targetLastIndex || index <= *targetLastIndex;
       ++index) {
    RenderBox* child = childAfter(*trailingWithLayout);
    if (!child || indexOf(*child) != index) {
      child = insertAndLayoutChild(childConstraints, *trailingWithLayout);
      if (!child) {
        // No child exists at this index, so the content ends where it would have started: a
        // failure at index 8 with extent 100 means 800.
        estimatedMax = index * extent;
        break;
      }
    } else {
      child->layout(childConstraints, true);
    }
    trailingWithLayout = child;
    dataOf(*child).layoutOffset = index * extent;
  }
  int lastIndex = indexOf(*lastChild());
  int first = indexOf(*firstChild());
  double leadingScrollOffset = first * extent;
  double trailingScrollOffset = (lastIndex + 1) * extent;
  // The end found above beats a larger estimate; if no end was found, the infinity gives way to
  // the manager's estimate.
  estimatedMax =
      std::min(estimatedMax, manager.estimateMaxScrollOffset(
                                 c, first, lastIndex, leadingScrollOffset, trailingScrollOffset));
  if (!(estimatedMax >= trailingScrollOffset)) estimatedMax = trailingScrollOffset;
  SliverGeometry g;
  g.scrollExtent = estimatedMax;
  g.paintExtent = calculatePaintOffset(leadingScrollOffset, trailingScrollOffset);
  g.cacheExtent = calculateCacheOffset(leadingScrollOffset, trailingScrollOffset);
  g.maxPaintExtent = estimatedMax;
  double paintEnd = c.scrollOffset + c.remainingPaintExtent;
  // The cap keeps the conversion to int valid when the remaining paint extent is infinite or the
  // quotient is huge. With extent 100 and painting up to 650, a last index of 6 or more overflows.
  g.hasVisualOverflow =
      lastIndex >= static_cast<int>(std::min(paintEnd / extent, 2e9)) || c.scrollOffset > 0.0;
  if (estimatedMax == trailingScrollOffset) manager.setDidUnderflow(true);
  done(g);
}

}  // namespace ui
