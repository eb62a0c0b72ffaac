/*
 * Sizes, paints and hit-tests a render tree through one optional box child. A changed
 * configuration marks layout as needed, and performLayout() then forces the child to the
 * configured size. compositeFrame() has the owner flush pending painting, after which compose()
 * can replay the root layer's picture. lastFrame() flattens that picture into a mutable cache,
 * redone only after a frame has painted.
 */
#include "platform/ui/rendering/render_view.hpp"

#include "platform/runtime/errors.hpp"

namespace ui {

RenderView::~RenderView() {
  if (child_) child_->clearParentLink();
}

void RenderView::setConfiguration(ViewConfiguration c) {
  if (c == config_) return;
  config_ = c;
  markNeedsLayout();
}

double RenderView::devicePixelRatioOf(const RenderObject& object) {
  const auto* view =
      object.owner() ? dynamic_cast<const RenderView*>(object.owner()->rootNode()) : nullptr;
  return view ? view->config_.devicePixelRatio : 0.0;
}

void RenderView::setChild(RenderBox* child) {
  if (child_ == child) return;
  if (child_) dropChild(*child_);
  child_ = child;
  if (child_) adoptChild(*child_);
}

void RenderView::setChildFromElement(RenderObject* child) {
  // The check must come before the static_cast in the next step, which does not verify the type
  // itself.
  if (child && !child->isBox()) throw runtime::ArgumentError("the root view takes a box child");
  setChild(static_cast<RenderBox*>(child));
}

void RenderView::removeChildFromElement(RenderObject* child) {
  if (child && child == child_) setChild(nullptr);
}

void RenderView::visitChildren(const std::function<void(RenderObject&)>& visitor) const {
  if (child_) visitor(*child_);
}

void RenderView::prepareInitialFrame() { scheduleInitialLayout(); }

void RenderView::performLayout() {
  if (child_) child_->layout(BoxConstraints::tight(config_.size));
}

void RenderView::paint(PaintingContext& context, Offset offset) {
  if (child_) context.paintChild(*child_, offset);
}

bool RenderView::hitTest(HitTestResult& result, Offset position) {
  if (child_) {
    // The child fills a box result of its own, whose entries are copied ahead of the view's. The
    // view is added even when nothing below was hit, so the answer is true for any position.
    BoxHitTestResult box;
    child_->hitTest(box, position);
    for (const auto& e : box.path()) result.addEntry(e);
  }
  result.add(*this);
  return true;
}

bool RenderView::compositeFrame() {
  if (!owner() || !owner()->needsPaint()) return false;
  bool painted = owner()->flushPaint();
  if (painted) {
    ++frameCount_;
    // Marks the cached recording stale. The flag starts out true, so lastFrame() before any
    // painted frame returns the empty recording without composing.
    frameFlattened_ = false;
  }
  return painted;
}

void RenderView::compose(Canvas& canvas) const {
  // The root's own picture is drawn as recorded; the boundaries in it may come from caches.
  if (layer() && layer()->picture()) layer()->picture()->replay(canvas);
}

const RecordingCanvas& RenderView::lastFrame() const {
  if (!frameFlattened_) {
    frame_.clear();
    compose(frame_);
    frameFlattened_ = true;
  }
  return frame_;
}

}  // namespace ui
