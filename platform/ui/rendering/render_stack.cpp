/*
 * Overlays children in one box and tracks whether any of them sticks out. Layout runs in two
 * passes: non-positioned children determine the size, then positioned ones are laid out against it
 * and offsets are stored for both kinds. The overflow flag found on the way decides whether
 * painting needs a clip. The indexed variant inherits that layout but limits painting and hit
 * testing to one selected child.
 */
#include "platform/ui/rendering/render_stack.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

void RenderStack::set(Alignment a, StackFit f, Clip c) {
  if (a == alignment_ && f == fit_ && c == clip_) return;
  alignment_ = a;
  fit_ = f;
  clip_ = c;
  markNeedsLayout();
}

// Existing data of the right type is kept, along with its edge settings. The static_casts in the
// layout and intrinsic code depend on this step having run for a child.
void RenderStack::setupParentData(RenderObject& child) {
  if (!dynamic_cast<StackParentData*>(child.parentData()))
    child.setParentData(std::make_unique<StackParentData>());
}

bool RenderStack::layoutPositionedChild(RenderBox& child, const StackParentData& d, Size size,
                                        Alignment alignment) {
  BoxConstraints cc;
  // Two opposite edges fix the extent and take precedence over an explicit width. In a stack 200
  // wide, left 10 and right 30 give 160. Edges that cross would give a negative extent, so it is
  // clamped to 0. The vertical axis follows the same rule.
  if (d.left && d.right) {
    cc = cc.tighten(std::max(0.0, size.width - *d.right - *d.left), std::nullopt);
  } else if (d.width) {
    cc = cc.tighten(std::max(0.0, *d.width), std::nullopt);
  }
  if (d.top && d.bottom) {
    cc = cc.tighten(std::nullopt, std::max(0.0, size.height - *d.bottom - *d.top));
  } else if (d.height) {
    cc = cc.tighten(std::nullopt, std::max(0.0, *d.height));
  }
  child.layout(cc, true);
  Size cs = child.size();
  Offset aligned = alignment.inscribeOffset(cs, size);
  // The left edge wins, then the right edge measured back from the far side, then the alignment.
  // With right 30 and a child 50 wide in a stack of 200, x is 120. This needs the child's size,
  // hence the layout above.
  double x = d.left ? *d.left : (d.right ? size.width - *d.right - cs.width : aligned.dx);
  double y = d.top ? *d.top : (d.bottom ? size.height - *d.bottom - cs.height : aligned.dy);
  static_cast<BoxParentData*>(child.parentData())->offset = {x, y};
  return x < 0 || x + cs.width > size.width || y < 0 || y + cs.height > size.height;
}

void RenderStack::performLayout() {
  const BoxConstraints& c = constraints();
  // Reset on each layout, because the second pass only ever turns it on.
  overflow_ = false;
  bool hasNonPositioned = false;
  double width = c.minWidth, height = c.minHeight;
  // Loose lets children be smaller than the stack's minimum, expand forces them to the biggest
  // size, and passthrough hands on the incoming constraints.
  BoxConstraints nonPositioned = fit_ == StackFit::loose    ? c.loosen()
                                 : fit_ == StackFit::expand ? BoxConstraints::tight(c.biggest())
                                                            : c;
  for (RenderBox* child : children()) {
    auto& d = *static_cast<StackParentData*>(child->parentData());
    if (d.isPositioned()) continue;
    hasNonPositioned = true;
    child->layout(nonPositioned, true);
    width = std::max(width, child->size().width);
    height = std::max(height, child->size().height);
  }
  Size s;
  if (hasNonPositioned) {
    s = c.constrain({width, height});
  } else {
    // With positioned children alone, or none, nothing suggests a size, so the stack fills the
    // room it has. An unbounded axis falls back to its minimum, as an infinite size could not be
    // used.
    Size big = c.biggest();
    s = {std::isfinite(big.width) ? big.width : c.minWidth,
         std::isfinite(big.height) ? big.height : c.minHeight};
  }
  setSize(s);
  // A second pass is required because alignment and edge placement both need the final size.
  for (RenderBox* child : children()) {
    auto& d = *static_cast<StackParentData*>(child->parentData());
    if (!d.isPositioned()) {
      d.offset = alignment_.inscribeOffset(child->size(), s);
      Rect r = Rect::fromOffsetSize(d.offset, child->size());
      if (r.left < 0 || r.top < 0 || r.right > s.width || r.bottom > s.height) overflow_ = true;
    } else {
      // The call stands on the left of || on purpose: in the other order, an overflow already
      // found would short-circuit and leave this child without layout.
      overflow_ = layoutPositionedChild(*child, d, s, alignment_) || overflow_;
    }
  }
}

void RenderStack::paint(PaintingContext& context, Offset offset) {
  // A clip is pushed only when something sticks out, which spares the extra work for stacks whose
  // children fit.
  if (clip_ != Clip::none && overflow_) {
    context.pushClipRect(
        offset, paintBounds(), [this](PaintingContext& ctx, Offset o) { defaultPaint(ctx, o); },
        clip_);
    return;
  }
  defaultPaint(context, offset);
}

namespace {
// Positioned children are skipped because they do not contribute to the stack's size in
// performLayout either. With no other child the result is 0.
template <class F>
double maxOverNonPositioned(const std::vector<RenderBox*>& children, F f) {
  double r = 0;
  for (auto* c : children) {
    if (static_cast<StackParentData*>(c->parentData())->isPositioned()) continue;
    r = std::max(r, f(*c));
  }
  return r;
}
}  // namespace

double RenderStack::computeMinIntrinsicWidth(double h) const {
  return maxOverNonPositioned(children(), [h](RenderBox& c) { return c.getMinIntrinsicWidth(h); });
}
double RenderStack::computeMaxIntrinsicWidth(double h) const {
  return maxOverNonPositioned(children(), [h](RenderBox& c) { return c.getMaxIntrinsicWidth(h); });
}
double RenderStack::computeMinIntrinsicHeight(double w) const {
  return maxOverNonPositioned(children(), [w](RenderBox& c) { return c.getMinIntrinsicHeight(w); });
}
double RenderStack::computeMaxIntrinsicHeight(double w) const {
  return maxOverNonPositioned(children(), [w](RenderBox& c) { return c.getMaxIntrinsicHeight(w); });
}

void RenderIndexedStack::setIndex(std::optional<int> index) {
  if (index == index_) return;
  index_ = index;
  // Repainting is enough: layout covers all children whatever the index, so the newly shown child
  // already has a size and offset.
  markNeedsPaint();
}

RenderBox* RenderIndexedStack::current() const {
  // No index, a negative one or one past the end selects nothing, and callers then draw and hit
  // nothing. The negative test comes before the cast, which would turn -1 into a huge unsigned
  // value.
  if (!index_ || *index_ < 0 || static_cast<std::size_t>(*index_) >= children().size())
    return nullptr;
  return children()[static_cast<std::size_t>(*index_)];
}

void RenderIndexedStack::paint(PaintingContext& context, Offset offset) {
  if (auto* c = current()) context.paintChild(*c, offset + boxData(*c).offset);
}

bool RenderIndexedStack::hitTestChildren(BoxHitTestResult& result, Offset position) {
  RenderBox* c = current();
  if (!c) return false;
  return result.addWithPaintOffset(boxData(*c).offset, position,
                                   [c](BoxHitTestResult& r, Offset p) { return c->hitTest(r, p); });
}

}  // namespace ui
