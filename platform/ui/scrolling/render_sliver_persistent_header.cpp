/*
 * Lays out slivers around a single child: headers that shrink as they scroll, a box that fills the
 * rest of the viewport, and padding around another sliver. Each layout turns the sliver
 * constraints into constraints for the child, then reports a SliverGeometry and leaves a position
 * for painting and hit testing. The two header kinds share layoutChild, which has the child built
 * again when its inputs change, and differ in the geometry they report. Padding moves the
 * constraints inward for its child and adds its own extents to the geometry that comes back.
 */
#include "platform/ui/scrolling/render_sliver_persistent_header.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

// ---- persistent header ----

void RenderSliverPersistentHeader::setExtents(double minExtent, double maxExtent) {
  if (minExtent == minExtent_ && maxExtent == maxExtent_) return;
  minExtent_ = minExtent;
  maxExtent_ = maxExtent;
  markNeedsLayout();
}

// The flag is needed besides the layout request: with an unchanged shrink offset and overlap,
// layoutChild would skip the updater.
void RenderSliverPersistentHeader::markNeedsUpdateChild() {
  needsUpdateChild_ = true;
  markNeedsLayout();
}

// With extents 80 to 200, a scroll offset of 50 shrinks by 50 and allows the child up to 150. At
// 300 the shrink stops at 200 and the limit is the minimum, 80. The child may be smaller than the
// limit, so its real extent is returned.
double RenderSliverPersistentHeader::layoutChild(double scrollOffset, bool overlapsContent) {
  // The maximum is made non-negative first, because clamp needs its lower bound not to exceed its
  // upper one.
  double maxExtent = std::max(0.0, maxExtent_);
  double minExtent = std::clamp(minExtent_, 0.0, maxExtent);
  double shrinkOffset = std::min(scrollOffset, maxExtent);
  // The capped shrink offset is compared, not the scroll offset, so scrolling on past the maximum
  // extent builds nothing again.
  if (needsUpdateChild_ || lastShrinkOffset_ != shrinkOffset ||
      lastOverlapsContent_ != overlapsContent) {
    if (updater_) invokeLayoutCallback([&] { updater_(shrinkOffset, overlapsContent); });
    lastShrinkOffset_ = shrinkOffset;
    lastOverlapsContent_ = overlapsContent;
    needsUpdateChild_ = false;
  }
  // The child is read after the updater has run, since the updater may have put another one in
  // place.
  RenderBox* box = child();
  if (!box) return 0.0;
  box->layout(constraints().asBoxConstraints(0, std::max(minExtent, maxExtent - shrinkOffset)),
              true);
  return boxExtent(*box);
}

double RenderSliverPersistentHeader::childMainAxisPosition(const RenderObject&) const {
  return childPosition_;
}

bool RenderSliverPersistentHeader::hitTestChildren(BoxHitTestResult& result,
                                                   double mainAxisPosition,
                                                   double crossAxisPosition) {
  return child() && hitTestBoxChild(result, *child(), mainAxisPosition, crossAxisPosition);
}

void RenderSliverPersistentHeader::paint(PaintingContext& context, Offset offset) {
  if (!child() || !geometry().isVisible()) return;
  Offset o = constraints().axis() == Axis::vertical ? Offset{0, childPosition_}
                                                    : Offset{childPosition_, 0};
  context.paintChild(*child(), offset + o);
}

void RenderSliverPinnedPersistentHeader::performLayout() {
  const SliverConstraints& c = constraints();
  double maxExtent = std::max(0.0, this->maxExtent());
  bool overlapsContent = c.overlap > 0.0;
  double childExtent = layoutChild(c.scrollOffset, overlapsContent);
  // An overlap moves the header down by that much through paintOrigin, so the same amount is taken
  // from the room it can paint in.
  double effectiveRemaining = std::max(0.0, c.remainingPaintExtent - c.overlap);
  // The space taken in the scroll shrinks to 0 while the child keeps its minimum extent. With
  // extents 80 to 200 at scroll offset 150, a child that fills its limit paints 80 but takes 50,
  // so the content after it slides 30 under it.
  double layoutExtent = std::clamp(maxExtent - c.scrollOffset, 0.0, effectiveRemaining);
  SliverGeometry g;
  g.scrollExtent = maxExtent;
  g.paintOrigin = c.overlap;
  g.paintExtent = std::min(childExtent, effectiveRemaining);
  g.layoutExtent = layoutExtent;
  g.maxPaintExtent = maxExtent;
  g.maxScrollObstructionExtent = std::clamp(minExtent(), 0.0, maxExtent);
  // cacheOrigin is zero or negative, so negating it adds the cache area before the leading edge:
  // an origin of -100 and a layout extent of 50 give 150.
  g.cacheExtent = layoutExtent > 0 ? -c.cacheOrigin + layoutExtent : layoutExtent;
  g.hasVisualOverflow = true;
  setGeometry(g);
  childPosition_ = 0;
}

void RenderSliverScrollingPersistentHeader::performLayout() {
  const SliverConstraints& c = constraints();
  double maxExtent = std::max(0.0, this->maxExtent());
  double childExtent = layoutChild(c.scrollOffset, false);
  // Left unclamped because the child's position below needs the negative values too.
  double paintExtent = maxExtent - c.scrollOffset;
  SliverGeometry g;
  g.scrollExtent = maxExtent;
  // A negative overlap pulls the header back with it; a positive one is ignored, so this kind does
  // not move out from under earlier content.
  g.paintOrigin = std::min(c.overlap, 0.0);
  g.paintExtent = std::clamp(paintExtent, 0.0, c.remainingPaintExtent);
  g.maxPaintExtent = maxExtent;
  g.hasVisualOverflow = true;
  setGeometry(g);
  // The child stays at the leading edge while it can shrink, then is pushed out. With extents 80
  // to 200 at scroll offset 150, 50 is left for a child of 80, which goes to -30.
  childPosition_ = std::min(0.0, paintExtent - childExtent);
}

// ---- fill remaining ----

void RenderSliverFillRemaining::setHasScrollBody(bool v) {
  if (v == hasScrollBody_) return;
  hasScrollBody_ = v;
  markNeedsLayout();
}

void RenderSliverFillRemaining::performLayout() {
  const SliverConstraints& c = constraints();
  RenderBox* box = child();
  double extent;
  if (hasScrollBody_) {
    // A negative overlap makes the box larger to cover the gap: 400 remaining with an overlap of
    // -20 gives 420.
    extent = std::max(0.0, c.remainingPaintExtent - std::min(c.overlap, 0.0));
    if (box) box->layout(c.asBoxConstraints(extent, extent), true);
  } else {
    // In a viewport of 800 after 300 of content the box gets 500, or 650 if that is its natural
    // extent. When the content before is longer than the viewport this is 0 and the natural extent
    // decides.
    extent = std::max(0.0, c.viewportMainAxisExtent - c.precedingScrollExtent);
    if (box) {
      double natural = c.axis() == Axis::vertical ? box->getMaxIntrinsicHeight(c.crossAxisExtent)
                                                  : box->getMaxIntrinsicWidth(c.crossAxisExtent);
      // An unbounded natural extent is ignored, as the box could not be laid out with it.
      if (std::isfinite(natural)) extent = std::max(extent, natural);
      box->layout(c.asBoxConstraints(extent, extent), true);
    }
  }
  double painted = calculatePaintOffset(0, extent);
  SliverGeometry g;
  // With a scroll body the sliver counts as a whole viewport of scrolling, even when the box
  // itself got less room.
  g.scrollExtent = hasScrollBody_ ? std::max(0.0, c.viewportMainAxisExtent) : extent;
  g.paintExtent = painted;
  g.maxPaintExtent = painted;
  g.hasVisualOverflow = extent > c.remainingPaintExtent || c.scrollOffset > 0.0;
  setGeometry(g);
  if (box) setChildParentData(*box);
}

// ---- padding ----

RenderSliverPadding::~RenderSliverPadding() {
  if (child_) child_->clearParentLink();
}

void RenderSliverPadding::setPadding(EdgeInsets padding) {
  if (padding == padding_) return;
  padding_ = padding;
  markNeedsLayout();
}

// The old child is dropped before the new one is adopted. Null leaves the padding empty, and the
// same child again changes nothing.
void RenderSliverPadding::setChild(RenderSliver* child) {
  if (child_ == child) return;
  if (child_) dropChild(*child_);
  child_ = child;
  if (child_) adoptChild(*child_);
}

void RenderSliverPadding::setChildFromElement(RenderObject* child) {
  // The type is checked before the static_cast below. Null passes and clears the child.
  if (child && !dynamic_cast<RenderSliver*>(child))
    throw runtime::ArgumentError("SliverPadding takes a sliver child");
  setChild(static_cast<RenderSliver*>(child));
}

void RenderSliverPadding::removeChildFromElement(RenderObject* child) {
  // A child that has already been replaced is ignored, so its late removal does not take out the
  // new one.
  if (child && child == child_) setChild(nullptr);
}

void RenderSliverPadding::visitChildren(const std::function<void(RenderObject&)>& visitor) const {
  if (child_) visitor(*child_);
}

void RenderSliverPadding::setupParentData(RenderObject& child) {
  if (!dynamic_cast<SliverPhysicalParentData*>(child.parentData()))
    child.setParentData(std::make_unique<SliverPhysicalParentData>());
}

double RenderSliverPadding::beforePadding() const {
  return constraints().axis() == Axis::vertical ? padding_.top : padding_.left;
}
double RenderSliverPadding::afterPadding() const {
  return constraints().axis() == Axis::vertical ? padding_.bottom : padding_.right;
}
double RenderSliverPadding::crossAxisPaddingStart() const {
  return constraints().axis() == Axis::vertical ? padding_.left : padding_.top;
}
double RenderSliverPadding::crossAxisPadding() const {
  return constraints().axis() == Axis::vertical ? padding_.horizontal() : padding_.vertical();
}

void RenderSliverPadding::performLayout() {
  const SliverConstraints& c = constraints();
  double before = beforePadding();
  double after = afterPadding();
  double mainAxisPadding = before + after;
  // Without a child the padding still takes up its space, as one stretch of before plus after.
  if (!child_) {
    SliverGeometry g;
    g.scrollExtent = mainAxisPadding;
    g.paintExtent = std::min(calculatePaintOffset(0, mainAxisPadding), c.remainingPaintExtent);
    g.maxPaintExtent = mainAxisPadding;
    g.cacheExtent = calculateCacheOffset(0, mainAxisPadding);
    setGeometry(g);
    return;
  }
  double beforePaint = calculatePaintOffset(0, before);
  double overlap = c.overlap;
  // The painted part of the leading padding absorbs the overlap first: an overlap of 40 with 15 of
  // padding showing leaves 25 for the child. A negative overlap passes through unchanged.
  if (overlap > 0) overlap = std::max(0.0, c.overlap - beforePaint);
  SliverConstraints inner = c;
  // The child's own scrolling starts after the leading padding. With 20 before, a scroll offset of
  // 50 becomes 30, and 5 becomes 0.
  inner.scrollOffset = std::max(0.0, c.scrollOffset - before);
  inner.cacheOrigin = std::min(0.0, c.cacheOrigin + before);
  inner.overlap = overlap;
  inner.remainingPaintExtent = std::max(0.0, c.remainingPaintExtent - beforePaint);
  inner.remainingCacheExtent =
      std::max(0.0, c.remainingCacheExtent - calculateCacheOffset(0, before));
  inner.crossAxisExtent = std::max(0.0, c.crossAxisExtent - crossAxisPadding());
  inner.precedingScrollExtent = before + c.precedingScrollExtent;
  child_->layout(inner, true);
  const SliverGeometry& cg = child_->geometry();
  // A correction is handed up alone, because the rest of the child's geometry belongs to a scroll
  // offset that is about to change.
  if (cg.scrollOffsetCorrection) {
    SliverGeometry g;
    g.scrollOffsetCorrection = cg.scrollOffsetCorrection;
    setGeometry(g);
    return;
  }
  // The trailing padding lies after the child's scroll extent: with 20 before, 30 after and a
  // child of 500, it covers 520 to 550.
  double afterPaint =
      calculatePaintOffset(before + cg.scrollExtent, mainAxisPadding + cg.scrollExtent);
  double paddingPaint = beforePaint + afterPaint;
  double beforeCache = calculateCacheOffset(0, before);
  double afterCache =
      calculateCacheOffset(before + cg.scrollExtent, mainAxisPadding + cg.scrollExtent);
  // A child may paint further than the space it takes, and so over the trailing padding. With 20
  // before, 30 after and a child painting 80 but taking 40, this is 20 + max(80, 70) = 100.
  double paintExtent = std::min(beforePaint + std::max(cg.paintExtent, cg.layout() + afterPaint),
                                c.remainingPaintExtent);
  SliverGeometry g;
  g.paintOrigin = cg.paintOrigin;
  g.scrollExtent = mainAxisPadding + cg.scrollExtent;
  g.paintExtent = paintExtent;
  // The same numbers give 50 + 40 = 90. The min keeps the layout extent within the paint extent.
  g.layoutExtent = std::min(paddingPaint + cg.layout(), paintExtent);
  g.cacheExtent = std::min(beforeCache + afterCache + cg.cache(), c.remainingCacheExtent);
  g.maxPaintExtent = mainAxisPadding + cg.maxPaintExtent;
  g.hitTestExtent = std::max(paddingPaint + cg.paintExtent, beforePaint + cg.hitTest());
  g.hasVisualOverflow = cg.hasVisualOverflow;
  setGeometry(g);
  auto* data = static_cast<SliverPhysicalParentData*>(child_->parentData());
  // The child starts where the visible leading padding ends: with 20 before, at 15 for a scroll
  // offset of 5, and at 0 once the padding has scrolled out.
  double main = calculatePaintOffset(-c.scrollOffset, before);
  double cross = crossAxisPaddingStart();
  data->paintOffset = c.axis() == Axis::vertical ? Offset{cross, main} : Offset{main, cross};
}

double RenderSliverPadding::childMainAxisPosition(const RenderObject&) const {
  return calculatePaintOffset(-constraints().scrollOffset, beforePadding());
}
double RenderSliverPadding::childCrossAxisPosition(const RenderObject&) const {
  return crossAxisPaddingStart();
}
// Measured from the sliver's start, so unlike childMainAxisPosition it does not change with
// scrolling.
std::optional<double> RenderSliverPadding::childScrollOffset(const RenderObject&) const {
  return beforePadding();
}

void RenderSliverPadding::paint(PaintingContext& context, Offset offset) {
  if (child_ && child_->geometry().isVisible()) {
    auto* data = static_cast<SliverPhysicalParentData*>(child_->parentData());
    context.paintChild(*child_, offset + data->paintOffset);
  }
}

bool RenderSliverPadding::hitTestChildren(BoxHitTestResult& result, double mainAxisPosition,
                                          double crossAxisPosition) {
  if (!child_ || !child_->geometry().isVisible()) return false;
  auto* data = static_cast<SliverPhysicalParentData*>(child_->parentData());
  double main = childMainAxisPosition(*child_);
  double cross = childCrossAxisPosition(*child_);
  // The offset is pushed for the child's test and popped whether or not it hits, so the result is
  // kept in a variable until after the pop.
  result.pushOffset(data->paintOffset);
  bool hit = child_->hitTest(result, mainAxisPosition - main, crossAxisPosition - cross);
  result.popTransform();
  return hit;
}

}  // namespace ui
