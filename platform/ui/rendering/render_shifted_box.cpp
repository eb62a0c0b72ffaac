/*
 * Sizes a box around one child and decides where that child sits inside it. During layout a class
 * derives the child's constraints from the incoming ones, lays the child out, and settles its own
 * size and the child's offset. The offset lives in the child's parent data, where the shared
 * paint, hit-test and baseline code of RenderShiftedBox reads it back, so those steps rely on a
 * finished layout. The setters store new settings and request layout, because a changed inset,
 * factor or alignment moves or resizes something.
 */
#include "platform/ui/rendering/render_shifted_box.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

void RenderShiftedBox::paint(PaintingContext& context, Offset offset) {
  if (child()) context.paintChild(*child(), offset + childOffset());
}

// Uses the same offset as paint, so a hit lands where the child is drawn. The lambda receives the
// position already expressed in the child's coordinates.
bool RenderShiftedBox::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (!child()) return false;
  RenderBox* c = child();
  return result.addWithPaintOffset(childOffset(), position,
                                   [c](BoxHitTestResult& r, Offset p) { return c->hitTest(r, p); });
}

// The child reports its baseline from its own top edge, so the vertical offset is added to measure
// from this box's top. With a top inset of 8 and a child baseline at 12 the answer is 20. No
// child, or a child without a baseline, gives nullopt rather than 0.
std::optional<double> RenderShiftedBox::computeDistanceToActualBaseline(TextBaseline b) const {
  if (!child()) return std::nullopt;
  auto d = child()->getDistanceToActualBaseline(b);
  if (d) return *d + childOffset().dy;
  return std::nullopt;
}

// ---- RenderPadding ----

void RenderPadding::setPadding(EdgeInsets p) {
  // Equal insets return early, which spares a layout pass when a rebuild passes the same value.
  if (p == padding_) return;
  padding_ = p;
  markNeedsLayout();
}

Size RenderPadding::computeDryLayout(const BoxConstraints& c) const {
  if (!child())
    return c.constrain(
        padding_.collapsedSize().width < 0 || padding_.collapsedSize().height < 0
            ? Size{std::max(0.0, padding_.horizontal()), std::max(0.0, padding_.vertical())}
            : padding_.collapsedSize());
  // Mirrors performLayout without touching the child's real size or offset: the child is measured
  // in the room left by the insets, which are then added back.
  Size s = child()->getDryLayout(c.deflate(padding_));
  return c.constrain({s.width + padding_.horizontal(), s.height + padding_.vertical()});
}

void RenderPadding::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child()) {
    setSize(
        c.constrain({std::max(0.0, padding_.horizontal()), std::max(0.0, padding_.vertical())}));
    return;
  }
  // The child must be laid out before its size is read below. It sees the incoming constraints
  // less the insets, so adding the insets back normally lands within the box's own constraints.
  child()->layout(c.deflate(padding_), true);
  setChildOffset({padding_.left, padding_.top});
  Size s = child()->size();
  // Negative insets can outweigh the child: a width of 10 with horizontal insets of -30 sums to
  // -20, which becomes 0 before the incoming constraints are applied.
  setSize(c.constrain({std::max(0.0, s.width + padding_.horizontal()),
                       std::max(0.0, s.height + padding_.vertical())}));
}

// The four intrinsic methods share one scheme: take the insets of the other axis off the given
// extent, ask the child, then add the insets of the measured axis. For h = 100 and vertical insets
// of 20 the child is asked about 80. Both clamps at 0 matter, the first for insets larger than h,
// the second for negative insets. Without a child the insets alone count.
double RenderPadding::computeMinIntrinsicWidth(double h) const {
  double inner =
      child() ? child()->getMinIntrinsicWidth(std::max(0.0, h - padding_.vertical())) : 0;
  return std::max(0.0, inner + padding_.horizontal());
}
double RenderPadding::computeMaxIntrinsicWidth(double h) const {
  double inner =
      child() ? child()->getMaxIntrinsicWidth(std::max(0.0, h - padding_.vertical())) : 0;
  return std::max(0.0, inner + padding_.horizontal());
}
double RenderPadding::computeMinIntrinsicHeight(double w) const {
  double inner =
      child() ? child()->getMinIntrinsicHeight(std::max(0.0, w - padding_.horizontal())) : 0;
  return std::max(0.0, inner + padding_.vertical());
}
double RenderPadding::computeMaxIntrinsicHeight(double w) const {
  double inner =
      child() ? child()->getMaxIntrinsicHeight(std::max(0.0, w - padding_.horizontal())) : 0;
  return std::max(0.0, inner + padding_.vertical());
}

// ---- RenderPositionedBox ----

void RenderPositionedBox::set(Alignment a, std::optional<double> wf, std::optional<double> hf) {
  if (a == alignment_ && wf == widthFactor_ && hf == heightFactor_) return;
  alignment_ = a;
  widthFactor_ = wf;
  heightFactor_ = hf;
  markNeedsLayout();
}

// Used by both dry and real layout, so the two agree. An axis shrinks to the child when it has a
// factor or is unbounded; otherwise it asks for infinity, which constrain cuts down to the
// maximum. With a maximum width of 300 and a child 40 wide, no factor gives 300 and a factor of 2
// gives 80. An absent child counts as zero-sized.
Size RenderPositionedBox::sizeFor(const BoxConstraints& c, std::optional<Size> childSize) const {
  bool shrinkW = widthFactor_.has_value() || !c.hasBoundedWidth();
  bool shrinkH = heightFactor_.has_value() || !c.hasBoundedHeight();
  Size cs = childSize.value_or(Size{});
  return c.constrain({shrinkW ? cs.width * widthFactor_.value_or(1.0) : kInfinity,
                      shrinkH ? cs.height * heightFactor_.value_or(1.0) : kInfinity});
}

Size RenderPositionedBox::computeDryLayout(const BoxConstraints& c) const {
  if (!child()) return sizeFor(c, std::nullopt);
  return sizeFor(c, child()->getDryLayout(c.loosen()));
}

void RenderPositionedBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child()) {
    setSize(sizeFor(c, std::nullopt));
    return;
  }
  // Loosening drops the minimums, so the child may be smaller than the box and the alignment has
  // spare room to distribute.
  child()->layout(c.loosen(), true);
  setSize(sizeFor(c, child()->size()));
  // Must follow setSize, since the alignment compares the child's size with this box's final size.
  setChildOffset(alignment_.inscribeOffset(child()->size(), size()));
}

// The child's intrinsic value is scaled by the factor of the measured axis, matching the shrink
// case in sizeFor; a missing factor counts as 1.
double RenderPositionedBox::computeMinIntrinsicWidth(double h) const {
  return RenderShiftedBox::computeMinIntrinsicWidth(h) * widthFactor_.value_or(1.0);
}
double RenderPositionedBox::computeMaxIntrinsicWidth(double h) const {
  return RenderShiftedBox::computeMaxIntrinsicWidth(h) * widthFactor_.value_or(1.0);
}
double RenderPositionedBox::computeMinIntrinsicHeight(double w) const {
  return RenderShiftedBox::computeMinIntrinsicHeight(w) * heightFactor_.value_or(1.0);
}
double RenderPositionedBox::computeMaxIntrinsicHeight(double w) const {
  return RenderShiftedBox::computeMaxIntrinsicHeight(w) * heightFactor_.value_or(1.0);
}

// ---- RenderFractionallySizedOverflowBox ----

void RenderFractionallySizedOverflowBox::set(Alignment a, std::optional<double> wf,
                                             std::optional<double> hf) {
  alignment_ = a;
  widthFactor_ = wf;
  heightFactor_ = hf;
  markNeedsLayout();
}

// An axis with a factor becomes tight at that fraction of the incoming maximum: 200 with a factor
// of 0.5 yields exactly 100. An axis without one passes through unchanged. A factor above 1 makes
// the child larger than the box may be.
BoxConstraints RenderFractionallySizedOverflowBox::childConstraints(const BoxConstraints& c) const {
  double minW = c.minWidth, maxW = c.maxWidth, minH = c.minHeight, maxH = c.maxHeight;
  if (widthFactor_) {
    double w = c.maxWidth * *widthFactor_;
    // An unbounded maximum gives infinity, or NaN when the factor is 0, and neither can serve as a
    // tight size. Those cases and negative products collapse to 0.
    if (!std::isfinite(w) || w < 0) w = 0;
    minW = maxW = w;
  }
  if (heightFactor_) {
    double h = c.maxHeight * *heightFactor_;
    if (!std::isfinite(h) || h < 0) h = 0;
    minH = maxH = h;
  }
  return {minW, maxW, minH, maxH};
}

void RenderFractionallySizedOverflowBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child()) {
    // Without a child the box takes the size an empty child would have had, so a factor of 0.5 in
    // a maximum of 200 still gives 100.
    setSize(c.constrain(childConstraints(c).constrain(Size{})));
    return;
  }
  child()->layout(childConstraints(c), true);
  setSize(c.constrain(child()->size()));
  setChildOffset(alignment_.inscribeOffset(child()->size(), size()));
}

// ---- RenderConstrainedOverflowBox ----

void RenderConstrainedOverflowBox::set(Alignment a, Limits l) {
  alignment_ = a;
  limits_ = l;
  markNeedsLayout();
}

void RenderConstrainedOverflowBox::performLayout() {
  const BoxConstraints& c = constraints();
  // The size depends on the incoming constraints alone, in line with sizedByParent, so it can be
  // set before the child is laid out and even without one.
  setSize(c.biggest());
  if (!child()) return;
  // Each missing limit falls back separately to the incoming one, so a caller can override just
  // the maximum width, for instance.
  BoxConstraints inner{limits_.minWidth.value_or(c.minWidth), limits_.maxWidth.value_or(c.maxWidth),
                       limits_.minHeight.value_or(c.minHeight),
                       limits_.maxHeight.value_or(c.maxHeight)};
  child()->layout(inner, true);
  setChildOffset(alignment_.inscribeOffset(child()->size(), size()));
}

// ---- RenderUnconstrainedBox ----

void RenderUnconstrainedBox::set(Alignment a, bool fw, bool fh) {
  alignment_ = a;
  freeWidth_ = fw;
  freeHeight_ = fh;
  markNeedsLayout();
}

void RenderUnconstrainedBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (!child()) {
    setSize(c.smallest());
    // Cleared here too, so a result from an earlier layout with a child does not linger.
    overflow_ = false;
    return;
  }
  // A freed axis runs from 0 to infinity, letting the child take its natural extent; the other
  // axis keeps the incoming range.
  BoxConstraints inner{freeWidth_ ? 0 : c.minWidth, freeWidth_ ? kInfinity : c.maxWidth,
                       freeHeight_ ? 0 : c.minHeight, freeHeight_ ? kInfinity : c.maxHeight};
  child()->layout(inner, true);
  setSize(c.constrain(child()->size()));
  setChildOffset(alignment_.inscribeOffset(child()->size(), size()));
  // Compares the child's free size with the constrained size of this box. A child 500 wide in a
  // box held to 300 sets the flag, which paint reads to decide on clipping.
  overflow_ = child()->size().width > size().width || child()->size().height > size().height;
}

void RenderUnconstrainedBox::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  if (!overflow_) {
    RenderShiftedBox::paint(context, offset);
    return;
  }
  // The clip is pushed just for an overflowing child. The lambda names the base class explicitly,
  // as a plain paint call would re-enter this override.
  context.pushClipRect(offset, paintBounds(),
                       [this](PaintingContext& ctx, Offset o) { RenderShiftedBox::paint(ctx, o); });
}

}  // namespace ui
