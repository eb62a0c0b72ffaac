/*
 * Shows a run of slivers through a box, with the scroll position deciding how far the run is
 * shifted. Layout hands each sliver constraints worked out from the geometry of the ones before
 * it, then reports the view and content extents to the position, which can ask for another pass.
 * Paint, hit testing and reveal offsets read the paint offsets and geometry the last layout left,
 * so they depend on a finished layout. While attached, the viewport listens to the position and
 * marks itself for layout when notified.
 */
#include "platform/ui/scrolling/render_viewport.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"

namespace ui {

namespace {
// Layout is retried when slivers ask for a scroll offset correction; a sequence of slivers that
// keeps asking is given up on after this many attempts (the last layout stands).
constexpr int kMaxLayoutCycles = 10;

// Depends on the axis alone, so a reversed scroll direction keeps the same cross direction.
AxisDirection crossDirectionOf(AxisDirection d) {
  return axisDirectionToAxis(d) == Axis::vertical ? AxisDirection::right : AxisDirection::down;
}
}  // namespace

// An unusable cache extent (negative, infinite or NaN) becomes the default instead of being
// clamped: -5 gives 250, not 0. No listener is taken here; that waits for attach().
RenderViewport::RenderViewport(AxisDirection axisDirection, ScrollPosition* offset,
                               double cacheExtent, Clip clipBehavior, bool shrinkWrap)
    : axisDirection_(axisDirection),
      offset_(offset),
      cacheExtent_(std::isfinite(cacheExtent) && cacheExtent >= 0 ? cacheExtent
                                                                  : kDefaultCacheExtent),
      clipBehavior_(clipBehavior),
      shrinkWrap_(shrinkWrap) {}

void RenderViewport::setShrinkWrap(bool v) {
  if (v == shrinkWrap_) return;
  shrinkWrap_ = v;
  markNeedsLayout();
}

Size RenderViewport::computeDryLayout(const BoxConstraints& constraints) const {
  if (!shrinkWrap_) return constraints.biggest();
  return constraints.smallest();
}

RenderViewport::~RenderViewport() { offsetListener_.reset(); }

void RenderViewport::setAxisDirection(AxisDirection d) {
  if (d == axisDirection_) return;
  axisDirection_ = d;
  markNeedsLayout();
}

// The position is borrowed, not owned. A detached viewport only stores it, since attach()
// subscribes later.
void RenderViewport::setOffset(ScrollPosition* offset) {
  if (offset == offset_) return;
  offset_ = offset;
  if (attached()) listen();
  markNeedsLayout();
}

// The value is normalised before the comparison; a NaN would otherwise never equal the stored
// extent and would force a layout each time.
void RenderViewport::setCacheExtent(double extent) {
  if (!std::isfinite(extent) || extent < 0) extent = kDefaultCacheExtent;
  if (extent == cacheExtent_) return;
  cacheExtent_ = extent;
  markNeedsLayout();
}

// Clipping has no part in the slivers' constraints, so a repaint is enough.
void RenderViewport::setClipBehavior(Clip clip) {
  if (clip == clipBehavior_) return;
  clipBehavior_ = clip;
  markNeedsPaint();
}

// Dropping the old handle first also covers a null position: the previous one can then no longer
// mark this viewport.
void RenderViewport::listen() {
  offsetListener_.reset();
  if (offset_) offsetListener_ = offset_->listen([this] { markNeedsLayout(); });
}

void RenderViewport::attach(PipelineOwner& owner) {
  RenderBox::attach(owner);
  listen();
}

void RenderViewport::detach() {
  offsetListener_.reset();
  RenderBox::detach();
}

std::string RenderViewport::wrongChildMessage(const RenderObject& child) const {
  return "a viewport takes sliver children, not " + child.debugName();
}

// attemptLayout() and paintOffsetOf() downcast the parent data with static_cast, so each child
// must carry exactly this kind. Data that already fits is kept, along with its paint offset.
void RenderViewport::setupParentData(RenderObject& child) {
  if (!dynamic_cast<SliverPhysicalParentData*>(child.parentData()))
    child.setParentData(std::make_unique<SliverPhysicalParentData>());
}

// The main axis must be bounded, because its extent decides how much of the slivers is shown; only
// the cross axis may still be infinite after the check.
void RenderViewport::performResize() {
  const BoxConstraints& c = constraints();
  bool vertical = axis() == Axis::vertical;
  if (vertical ? !c.hasBoundedHeight() : !c.hasBoundedWidth())
    throw runtime::StateError(
        std::string(vertical ? "Vertical" : "Horizontal") + " viewport was given unbounded " +
        (vertical ? "height" : "width") +
        ": a scroll view inside another scrolling box or a Column needs a bounded size");
  Size s = c.biggest();
  // An infinite cross extent is replaced by 0 and constrained again, which raises it to the
  // minimum: with a minimum width of 40 the viewport becomes 40 wide.
  if (!s.isFinite())
    s = c.constrain({std::isfinite(s.width) ? s.width : 0, std::isfinite(s.height) ? s.height : 0});
  setSize(s);
  if (offset_) offset_->applyViewportDimension(vertical ? s.height : s.width);
}

void RenderViewport::performLayout() {
  if (shrinkWrap_) {
    performShrinkWrapLayout();
    return;
  }
  // The extents below are read from size(), so a layout that comes before any resize has to set it
  // first.
  if (!hasSize()) performResize();
  bool vertical = axis() == Axis::vertical;
  double mainAxisExtent = vertical ? size().height : size().width;
  double crossAxisExtent = vertical ? size().width : size().height;
  if (offset_) offset_->applyViewportDimension(mainAxisExtent);
  if (children().empty()) {
    maxScrollExtent_ = 0;
    hasVisualOverflow_ = false;
    if (offset_) offset_->applyContentDimensions(0, 0);
    return;
  }
  // Each pass lays out at the position's current pixels. A sliver's correction moves the position
  // and leads to a retry; a clean pass offers the scroll range, and a false answer from the
  // position also leads to a retry. Slivers totalling 2000 in a view of 600 give a range of 0 to
  // 1400; content shorter than the view gives 0 to 0.
  for (int count = 0; count < kMaxLayoutCycles; ++count) {
    double pixels = offset_ ? offset_->pixelsOnDevice(RenderView::devicePixelRatioOf(*this)) : 0.0;
    double correction = attemptLayout(mainAxisExtent, crossAxisExtent, pixels);
    if (correction != 0.0) {
      if (offset_) {
        offset_->correctBy(correction);
      } else {
        // With no position there is nowhere to store the correction, and a retry would start from
        // 0.0 again.
        break;
      }
    } else if (!offset_ || offset_->applyContentDimensions(
                               0.0, std::max(0.0, maxScrollExtent_ - mainAxisExtent))) {
      break;
    }
  }
}

// The size is a result of the layout here: slivers are offered the maximum main extent, which may
// be infinite, and the box then fits their total within the constraints. Only the cross axis has
// to be bounded.
void RenderViewport::performShrinkWrapLayout() {
  const BoxConstraints& bc = constraints();
  bool vertical = axis() == Axis::vertical;
  double crossAxisExtent = vertical ? bc.maxWidth : bc.maxHeight;
  if (!std::isfinite(crossAxisExtent))
    throw runtime::StateError("a shrink-wrapping viewport needs a bounded cross axis");
  double minMain = vertical ? bc.minHeight : bc.minWidth;
  double maxMain = vertical ? bc.maxHeight : bc.maxWidth;
  // Stays at the minimum if every pass ends in a correction.
  double effective = minMain;
  for (int count = 0; count < kMaxLayoutCycles; ++count) {
    double pixels = offset_ ? offset_->pixelsOnDevice(RenderView::devicePixelRatioOf(*this)) : 0.0;
    double correction = children().empty() ? 0.0 : attemptLayout(maxMain, crossAxisExtent, pixels);
    // attemptLayout() is skipped when there are no children, so the total it would have reset is
    // cleared here.
    if (children().empty()) maxScrollExtent_ = 0;
    if (correction != 0.0 && offset_) {
      offset_->correctBy(correction);
      continue;
    }
    // Between 100 and 500, slivers totalling 300 give a box of 300 with nothing to scroll; slivers
    // totalling 900 give 500 and a scroll range of 400. The view extent is reported inside the
    // loop because it can change with each pass.
    effective = std::clamp(maxScrollExtent_, minMain, maxMain);
    if (!offset_) break;
    offset_->applyViewportDimension(effective);
    if (offset_->applyContentDimensions(0.0, std::max(0.0, maxScrollExtent_ - effective))) break;
  }
  setSize(vertical ? bc.constrain({crossAxisExtent, effective})
                   : bc.constrain({effective, crossAxisExtent}));
  // The slivers were told the whole room; what lies past the box is clipped.
  if (maxScrollExtent_ > effective) hasVisualOverflow_ = true;
}

// Runs one pass over the slivers and answers 0.0 when it completes. A non-zero correction is
// returned at once: later slivers are not laid out and the extent total is partial, so the caller
// has to retry before relying on them.
double RenderViewport::attemptLayout(double mainAxisExtent, double crossAxisExtent,
                                     double correctedOffset) {
  maxScrollExtent_ = 0;
  hasVisualOverflow_ = false;
  // Where the first sliver's start falls relative to the view's leading edge: -200 when scrolled
  // by 200, 50 when overscrolled to -50. For a view of 600 that leaves 600 and 550 to paint in.
  double centerOffset = -correctedOffset;
  double forwardRemainingPaint = std::clamp(mainAxisExtent - centerOffset, 0.0, mainAxisExtent);
  // The cache region reaches cacheExtent_ past both edges. With a view of 600 and a cache of 250
  // it spans 1100; scrolled by 200, its first 50 lie before the content, so 1050 remain.
  double fullCacheExtent = mainAxisExtent + 2 * cacheExtent_;
  double centerCacheOffset = centerOffset + cacheExtent_;
  double forwardRemainingCache =
      std::clamp(fullCacheExtent - centerCacheOffset, 0.0, fullCacheExtent);

  // At most one of scrollOffset and overlap is non-zero: 200 gives a scroll offset of 200, while
  // -50 gives an overlap of -50 and a layoutOffset of 50.
  double scrollOffset = std::max(0.0, -centerOffset);
  double overlap = std::min(0.0, -centerOffset);
  double layoutOffset =
      centerOffset >= mainAxisExtent ? centerOffset : std::clamp(centerOffset, 0.0, mainAxisExtent);
  double remainingPaintExtent = forwardRemainingPaint;
  double remainingCacheExtent = forwardRemainingCache;
  // The cache cannot begin before the first sliver does: scrolled by 200 the origin is -200, by
  // 400 it stops at -250.
  double cacheOrigin = std::clamp(centerOffset, -cacheExtent_, 0.0);

  double initialLayoutOffset = layoutOffset;
  ScrollDirection userDirection = offset_ ? offset_->userScrollDirection() : ScrollDirection::idle;
  double maxPaintOffset = layoutOffset + overlap;
  double precedingScrollExtent = 0;
  for (RenderSliver* child : children()) {
    // scrollOffset drops below zero once the content so far reaches past the view's leading edge;
    // a sliver starting there has nothing scrolled off.
    double sliverScrollOffset = scrollOffset <= 0.0 ? 0.0 : scrollOffset;
    // A sliver's cache may not reach back past its own start. With 100 scrolled off and an origin
    // of -250, the origin becomes -100 and the correction -150, which also takes 150 off the
    // remaining cache.
    double correctedCacheOrigin = std::max(cacheOrigin, -sliverScrollOffset);
    double cacheExtentCorrection = cacheOrigin - correctedCacheOrigin;
    SliverConstraints c;
    c.axisDirection = axisDirection_;
    c.growthDirection = GrowthDirection::forward;
    c.userScrollDirection = userDirection;
    c.scrollOffset = sliverScrollOffset;
    c.precedingScrollExtent = precedingScrollExtent;
    // Positive when an earlier sliver paints further than the layout room it took, as a pinned
    // header does; this sliver then starts underneath it.
    c.overlap = maxPaintOffset - layoutOffset;
    c.remainingPaintExtent =
        std::max(0.0, remainingPaintExtent - layoutOffset + initialLayoutOffset);
    c.crossAxisExtent = crossAxisExtent;
    c.crossAxisDirection = crossDirectionOf(axisDirection_);
    c.viewportMainAxisExtent = mainAxisExtent;
    c.remainingCacheExtent = std::max(0.0, remainingCacheExtent + cacheExtentCorrection);
    c.cacheOrigin = correctedCacheOrigin;
    child->layout(c, true);
    const SliverGeometry& g = child->geometry();
    if (g.scrollOffsetCorrection && *g.scrollOffsetCorrection != 0.0)
      return *g.scrollOffsetCorrection;
    double effectiveLayoutOffset = layoutOffset + g.paintOrigin;
    auto* data = static_cast<SliverPhysicalParentData*>(child->parentData());
    // A hidden sliver not yet reached is placed by its distance in the content, because
    // layoutOffset grows only by the layout extents reported. With 900 of content before it and no
    // scrolling, it is placed at 900.
    double placed = (g.isVisible() || scrollOffset > 0) ? effectiveLayoutOffset
                                                        : -scrollOffset + initialLayoutOffset;
    data->paintOffset = axis() == Axis::vertical ? Offset{0, placed} : Offset{placed, 0};
    maxPaintOffset = std::max(effectiveLayoutOffset + g.paintExtent, maxPaintOffset);
    scrollOffset -= g.scrollExtent;
    precedingScrollExtent += g.scrollExtent;
    layoutOffset += g.layout();
    if (g.cache() != 0.0) {
      // The correction is negative or zero, so subtracting it also charges the part of the cache
      // region this sliver could not use. The origin then moves up by what was cached, stopping at
      // 0.
      remainingCacheExtent -= g.cache() - cacheExtentCorrection;
      cacheOrigin = std::min(correctedCacheOrigin + g.cache(), 0.0);
    }
    maxScrollExtent_ += g.scrollExtent;
    if (g.hasVisualOverflow) hasVisualOverflow_ = true;
  }
  return 0.0;
}

Offset RenderViewport::paintOffsetOf(const RenderSliver& child) const {
  return static_cast<SliverPhysicalParentData*>(child.parentData())->paintOffset;
}

void RenderViewport::paint(PaintingContext& context, Offset offset) {
  if (children().empty()) return;
  auto paintContents = [this](PaintingContext& ctx, Offset o) {
    // Later slivers first, so the earlier ones (pinned headers) paint over them.
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
      RenderSliver* child = *it;
      if (child->geometry().isVisible()) ctx.paintChild(*child, o + paintOffsetOf(*child));
    }
  };
  // Without overflow nothing needs cutting off, so the clip is left out.
  if (hasVisualOverflow_ && clipBehavior_ != Clip::none) {
    context.pushClipRect(offset, Rect::fromLTWH(0, 0, size().width, size().height), paintContents,
                         clipBehavior_);
  } else {
    paintContents(context, offset);
  }
}

// Has to apply the same offset as paint(), or coordinates mapped through the tree would not match
// what is drawn.
void RenderViewport::applyPaintTransform(const RenderObject& child, Matrix4& transform) const {
  if (auto* data = dynamic_cast<SliverPhysicalParentData*>(child.parentData()))
    transform.translate(data->paintOffset.dx, data->paintOffset.dy);
}

bool RenderViewport::hitTestChildren(BoxHitTestResult& result, Offset position) {
  bool vertical = axis() == Axis::vertical;
  // Runs opposite to the paint order, so the sliver painted on top is asked first and takes the
  // hit.
  for (RenderSliver* child : children()) {
    if (!child->geometry().isVisible()) continue;
    Offset paintOffset = paintOffsetOf(*child);
    Offset local = position - paintOffset;
    double main = vertical ? local.dy : local.dx;
    double cross = vertical ? local.dx : local.dy;
    // The pushed offset is popped before the early return, keeping the result's transform stack
    // balanced on a hit and on a miss.
    result.pushOffset(paintOffset);
    bool hit = child->hitTest(result, main, cross);
    result.popTransform();
    if (hit) return true;
  }
  return false;
}

std::optional<double> RenderViewport::getOffsetToReveal(const RenderObject& target,
                                                        double alignment) const {
  // Walk up from the target to this viewport's child sliver, adding the scroll offset of each
  // object in the sliver holding it (a cell in a grid, the grid in its padding, ...). A box
  // inside a box restarts the count: the last box below a sliver (the pivot) is measured by
  // its transform instead.
  const RenderObject* child = &target;
  const RenderBox* pivot = nullptr;
  double leading = 0;
  // Running out of parents means the target is not below this viewport, so there is no offset to
  // give. The viewport itself ends the same way.
  while (child->parent() != this) {
    const RenderObject* parent = child->parent();
    if (!parent) return std::nullopt;
    if (auto* box = dynamic_cast<const RenderBox*>(child)) pivot = box;
    if (auto* holder = dynamic_cast<const RenderSliver*>(parent)) {
      leading += holder->childScrollOffset(*child).value_or(0.0);
    } else {
      leading = 0;
    }
    child = parent;
  }
  auto* sliver = dynamic_cast<const RenderSliver*>(child);
  if (!sliver) return std::nullopt;
  const bool vertical = axis() == Axis::vertical;
  double extent = 0;
  if (pivot) {
    // The target's origin, expressed in the pivot's coordinates, is added to the pivot's own place
    // in the sliver. A box without a size counts as having no extent.
    Offset o = target.getTransformTo(pivot).transformPoint({0, 0});
    leading += vertical ? o.dy : o.dx;
    if (auto* box = dynamic_cast<const RenderBox*>(&target); box && box->hasSize())
      extent = vertical ? box->size().height : box->size().width;
  } else if (auto* targetSliver = dynamic_cast<const RenderSliver*>(&target)) {
    extent = targetSliver->geometry().scrollExtent;
  }
  double pinnedBefore = 0;
  double sliverStart = 0;
  // Only slivers before the target's own one count, both for its start and for the headers
  // covering the view.
  for (RenderSliver* s : children()) {
    if (s == sliver) break;
    sliverStart += s->geometry().scrollExtent;
    pinnedBefore += s->geometry().maxScrollObstructionExtent;
  }
  // Inside a header pinned at the top of the view: it is in view wherever the list is.
  if (sliver->geometry().maxScrollObstructionExtent > 0 && offset_ &&
      offset_->pixels() >= sliverStart - pinnedBefore) {
    // Answering the current offset means no scrolling. A pinned sliver starting at 800 behind 56
    // of other headers counts as pinned from 744 on.
    return offset_->pixels();
  }
  leading += sliverStart;
  const double visible = (vertical ? size().height : size().width) - pinnedBefore;
  // Alignment 0 puts the target right below the pinned headers, 1 puts its end at the view's end.
  // For a target of 100 at 1000, headers of 56 and a view of 600, that gives 944 and 500. The
  // result is not clamped to the scroll range.
  return leading - pinnedBefore - (visible - extent) * alignment;
}

}  // namespace ui
