/*
 * Adjusts the constraints handed to a single child, or the size taken from it, and leaves the
 * remaining behaviour to RenderProxyBox. Where a class has both a dry and a real layout, the two
 * go through the same calculation, so a measured size matches the one later laid out. Setters skip
 * equal values and otherwise request layout. The offstage box also keeps its child laid out while
 * withholding it from painting and hit testing.
 */
#include "platform/ui/rendering/render_sizing.hpp"

#include <cmath>

namespace ui {

void RenderConstrainedBox::setAdditionalConstraints(const BoxConstraints& c) {
  if (additional_ == c) return;
  additional_ = c;
  markNeedsLayout();
}

void RenderConstrainedBox::performLayout() {
  // The dry layout combines the constraints in the same way, and both must change together.
  // Without a child the box takes the smallest size the combined constraints allow.
  BoxConstraints c = additional_.enforce(constraints());
  if (child()) {
    child()->layout(c, true);
    setSize(child()->size());
  } else {
    setSize(c.constrain(Size{}));
  }
}

Size RenderConstrainedBox::computeDryLayout(const BoxConstraints& c) const {
  BoxConstraints e = additional_.enforce(c);
  return child() ? child()->getDryLayout(e) : e.constrain(Size{});
}

// A fixed, finite extent answers at once without asking the child; otherwise the child's answer is
// clamped into the additional range. The bounded check keeps an infinite extent from being
// reported as a fixed size. The other three intrinsic methods work alike on their axis.
double RenderConstrainedBox::computeMinIntrinsicWidth(double h) const {
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  return additional_.constrainWidth(RenderProxyBox::computeMinIntrinsicWidth(h));
}
double RenderConstrainedBox::computeMaxIntrinsicWidth(double h) const {
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  return additional_.constrainWidth(RenderProxyBox::computeMaxIntrinsicWidth(h));
}
double RenderConstrainedBox::computeMinIntrinsicHeight(double w) const {
  if (additional_.hasBoundedHeight() && additional_.hasTightHeight()) return additional_.minHeight;
  return additional_.constrainHeight(RenderProxyBox::computeMinIntrinsicHeight(w));
}
double RenderConstrainedBox::computeMaxIntrinsicHeight(double w) const {
  if (additional_.hasBoundedHeight() && additional_.hasTightHeight()) return additional_.minHeight;
  return additional_.constrainHeight(RenderProxyBox::computeMaxIntrinsicHeight(w));
}

void RenderLimitedBox::set(double w, double h) {
  if (w == maxWidth_ && h == maxHeight_) return;
  maxWidth_ = w;
  maxHeight_ = h;
  markNeedsLayout();
}

// A bounded axis keeps its maximum, so the limit has no effect there. On an unbounded axis the
// limit is first raised to the incoming minimum if needed: a minimum of 50 with a limit of 20
// gives a maximum of 50, which keeps the range valid.
BoxConstraints RenderLimitedBox::limit(const BoxConstraints& c) const {
  return {c.minWidth, c.hasBoundedWidth() ? c.maxWidth : c.constrainWidth(maxWidth_), c.minHeight,
          c.hasBoundedHeight() ? c.maxHeight : c.constrainHeight(maxHeight_)};
}

void RenderLimitedBox::performLayout() {
  BoxConstraints l = limit(constraints());
  if (child()) {
    child()->layout(l, true);
    setSize(constraints().constrain(child()->size()));
  } else {
    setSize(l.constrain(Size{}));
  }
}

Size RenderLimitedBox::computeDryLayout(const BoxConstraints& c) const {
  BoxConstraints l = limit(c);
  return child() ? c.constrain(child()->getDryLayout(l)) : l.constrain(Size{});
}

void RenderAspectRatio::setAspectRatio(double r) {
  if (r == ratio_) return;
  ratio_ = r;
  markNeedsLayout();
}

Size RenderAspectRatio::computeDryLayout(const BoxConstraints& c) const {
  // Tight constraints leave no choice of size, so the ratio is ignored.
  if (c.isTight()) return c.smallest();
  // A zero, negative, infinite or NaN ratio falls back to 1, which keeps the divisions below
  // meaningful.
  double ratio = (std::isfinite(ratio_) && ratio_ > 0) ? ratio_ : 1.0;
  // Starts from the widest possible box, or from the maximum height when the width is unbounded,
  // and derives the other side from the ratio.
  double width = c.maxWidth, height;
  if (std::isfinite(width)) {
    height = width / ratio;
  } else {
    height = c.maxHeight;
    width = height * ratio;
  }
  if (width > c.maxWidth) {
    width = c.maxWidth;
    height = width / ratio;
  }
  // Maximums are handled before minimums. With ratio 2 and a maximum of 300 by 100, the first try
  // of 300 by 150 is too tall and becomes 200 by 100.
  if (height > c.maxHeight) {
    height = c.maxHeight;
    width = height * ratio;
  }
  if (width < c.minWidth) {
    width = c.minWidth;
    height = width / ratio;
  }
  if (height < c.minHeight) {
    height = c.minHeight;
    width = height * ratio;
  }
  // The ratio yields when it cannot fit. With ratio 2, a minimum width of 100 and a maximum height
  // of 40, the steps reach 100 by 50 and this clamp returns 100 by 40.
  return c.constrain({width, height});
}

void RenderAspectRatio::performLayout() {
  setSize(computeDryLayout(constraints()));
  // The child is forced to the size already chosen, so its own result is not read back.
  if (child()) child()->layout(BoxConstraints::tight(size()));
}

void RenderIntrinsicWidth::performLayout() {
  if (!child()) {
    setSize(constraints().smallest());
    return;
  }
  BoxConstraints c = constraints();
  // The intrinsic query is an extra pass over the child, so it is skipped when the width is
  // already fixed. RenderIntrinsicHeight does the same for the height.
  if (!c.hasTightWidth()) {
    double w = child()->getMaxIntrinsicWidth(c.maxHeight);
    c = c.tighten(w, std::nullopt);
  }
  child()->layout(c, true);
  setSize(child()->size());
}

void RenderIntrinsicHeight::performLayout() {
  if (!child()) {
    setSize(constraints().smallest());
    return;
  }
  BoxConstraints c = constraints();
  if (!c.hasTightHeight()) {
    double h = child()->getMaxIntrinsicHeight(c.maxWidth);
    c = c.tighten(std::nullopt, h);
  }
  child()->layout(c, true);
  setSize(child()->size());
}

void RenderOffstage::setOffstage(bool v) {
  if (v == offstage_) return;
  offstage_ = v;
  markNeedsLayout();
}

void RenderOffstage::performLayout() {
  if (offstage_) {
    // The child is still laid out, but its size is not used: the box shrinks to the smallest size
    // allowed.
    if (child()) child()->layout(constraints());
    setSize(constraints().smallest());
  } else {
    RenderProxyBox::performLayout();
  }
}

bool RenderOffstage::hitTest(BoxHitTestResult& result, Offset position) {
  return !offstage_ && RenderProxyBox::hitTest(result, position);
}

void RenderOffstage::paint(PaintingContext& context, Offset offset) {
  if (!offstage_) RenderProxyBox::paint(context, offset);
}

}  // namespace ui
