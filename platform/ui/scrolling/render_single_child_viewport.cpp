/*
 * Lays out one child with no limit along the scroll axis, reports the resulting scroll range to
 * the scroll position, and shows the child shifted by that position. Layout writes the viewport
 * and content dimensions into the position; painting, hit testing and transforms then read the
 * shift back through paintOffset(), so they agree on where the child is. While attached, the
 * viewport listens to the position and repaints when it changes.
 */
#include "platform/ui/scrolling/render_single_child_viewport.hpp"

#include <algorithm>

#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"

namespace ui {

RenderSingleChildViewport::RenderSingleChildViewport(AxisDirection axisDirection,
                                                     ScrollPosition* offset, Clip clipBehavior)
    : axisDirection_(axisDirection), offset_(offset), clipBehavior_(clipBehavior) {}

// The callback in the handle captures this, so it must not outlive the viewport.
RenderSingleChildViewport::~RenderSingleChildViewport() { listener_.reset(); }

void RenderSingleChildViewport::setAxisDirection(AxisDirection d) {
  if (d == axisDirection_) return;
  axisDirection_ = d;
  markNeedsLayout();
}

void RenderSingleChildViewport::setOffset(ScrollPosition* offset) {
  if (offset == offset_) return;
  offset_ = offset;
  // A detached viewport does not subscribe here; attach() does it with whatever position is
  // current by then.
  if (attached()) listen();
  // Layout is needed, not just paint: the new position has yet to receive its dimensions from
  // performLayout().
  markNeedsLayout();
}

void RenderSingleChildViewport::setClipBehavior(Clip clip) {
  if (clip == clipBehavior_) return;
  clipBehavior_ = clip;
  markNeedsPaint();
}

void RenderSingleChildViewport::listen() {
  // Dropping the old handle first also ends the subscription when the new position is null.
  listener_.reset();
  // A scroll only moves the child: repaint, no new layout of the child.
  if (offset_) listener_ = offset_->listen([this] { markNeedsPaint(); });
}

void RenderSingleChildViewport::attach(PipelineOwner& owner) {
  RenderProxyBox::attach(owner);
  listen();
}

void RenderSingleChildViewport::detach() {
  listener_.reset();
  RenderProxyBox::detach();
}

// Predicts the size performLayout() would set, by the same steps but without touching the child or
// the scroll position; the two must be changed together.
Size RenderSingleChildViewport::computeDryLayout(const BoxConstraints& constraints) const {
  if (!child()) return constraints.smallest();
  bool vertical = axisDirectionToAxis(axisDirection_) == Axis::vertical;
  BoxConstraints inner =
      vertical ? constraints.widthConstraints() : constraints.heightConstraints();
  return constraints.constrain(child()->getDryLayout(inner));
}

void RenderSingleChildViewport::performLayout() {
  bool vertical = axisDirectionToAxis(axisDirection_) == Axis::vertical;
  const BoxConstraints& c = constraints();
  if (!child()) {
    setSize(c.smallest());
  } else {
    // Only the cross axis stays constrained, so the child can grow past the viewport. The flag is
    // true because the child's size is read right below.
    child()->layout(vertical ? c.widthConstraints() : c.heightConstraints(), true);
    setSize(c.constrain(child()->size()));
  }
  if (!offset_) return;
  double viewport = vertical ? size().height : size().width;
  double content = child() ? (vertical ? child()->size().height : child()->size().width) : 0.0;
  offset_->applyViewportDimension(viewport);
  // The largest offset is the part that does not fit: 1000 of content in a viewport of 600 gives a
  // range of 0 to 400. Content that fits gives 0 to 0, never a negative end.
  offset_->applyContentDimensions(0.0, std::max(0.0, content - viewport));
}

std::optional<double> RenderSingleChildViewport::getOffsetToReveal(const RenderObject& target,
                                                                   double alignment) const {
  RenderBox* content = child();
  if (!content || !hasSize()) return std::nullopt;
  // Climbs from the target to the child; reaching the root first means the target is not inside
  // this viewport.
  const RenderObject* r = &target;
  while (r && r != content) r = r->parent();
  if (!r) return std::nullopt;
  // The content is not moved inside itself: the target's place in it is its scroll offset.
  const bool vertical = axisDirectionToAxis(axisDirection_) == Axis::vertical;
  Offset o = target.getTransformTo(content).transformPoint({0, 0});
  double extent = 0;
  // A target that is not a box, or has no size yet, counts as a point with extent 0.
  if (auto* box = dynamic_cast<const RenderBox*>(&target); box && box->hasSize())
    extent = vertical ? box->size().height : box->size().width;
  const double leading = vertical ? o.dy : o.dx;
  const double visible = vertical ? size().height : size().width;
  // A target at 900 with extent 50 in a viewport of 600 gives 900 at alignment 0 and 900 - 550 =
  // 350 at alignment 1, where its end at 950 meets the viewport's end. The result is not clamped
  // to the scroll range.
  return leading - (visible - extent) * alignment;
}

Offset RenderSingleChildViewport::paintOffset() const {
  double pixels = offset_ ? offset_->pixelsOnDevice(RenderView::devicePixelRatioOf(*this)) : 0.0;
  return axisDirectionToAxis(axisDirection_) == Axis::vertical ? Offset{0, -pixels}
                                                               : Offset{-pixels, 0};
}

void RenderSingleChildViewport::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  Offset shift = paintOffset();
  // Any shift counts as overflow, since even a child smaller than the viewport can then stick out
  // of it.
  bool overflows = child()->size().width > size().width || child()->size().height > size().height ||
                   shift != Offset{};
  auto paintChild = [this, shift](PaintingContext& ctx, Offset o) {
    ctx.paintChild(*child(), o + shift);
  };
  if (overflows && clipBehavior_ != Clip::none) {
    context.pushClipRect(offset, Rect::fromLTWH(0, 0, size().width, size().height), paintChild,
                         clipBehavior_);
  } else {
    paintChild(context, offset);
  }
}

// Must apply the same shift as paint(), or coordinates converted through this box would not match
// what is on screen.
void RenderSingleChildViewport::applyPaintTransform(const RenderObject&, Matrix4& transform) const {
  Offset o = paintOffset();
  transform.translate(o.dx, o.dy);
}

bool RenderSingleChildViewport::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (!child()) return false;
  return result.addWithPaintOffset(paintOffset(), position, [this](BoxHitTestResult& r, Offset p) {
    return child()->hitTest(r, p);
  });
}

}  // namespace ui
