/*
 * Draws a box by handing its canvas to up to two painter objects, one before the child is painted
 * and one after it. While the box is attached it listens to each painter's repaint source, and a
 * notification marks it for painting, not layout. Hit testing asks the foreground painter before
 * the child.
 */
#include "platform/ui/rendering/render_custom_paint.hpp"

#include <typeinfo>

namespace ui {

namespace {
// The type check runs first, so shouldRepaint() is handed only an old painter of its own class and
// can cast it.
bool differentPainter(const std::shared_ptr<const CustomPainter>& next,
                      const std::shared_ptr<const CustomPainter>& old) {
  if (!next || !old) return true;
  const CustomPainter& n = *next;
  const CustomPainter& o = *old;
  return typeid(n) != typeid(o) || n.shouldRepaint(o);
}
}  // namespace

RenderCustomPaint::RenderCustomPaint(std::shared_ptr<const CustomPainter> painter,
                                     std::shared_ptr<const CustomPainter> fg, Size preferred)
    : painter_(std::move(painter)), foreground_(std::move(fg)), preferredSize_(preferred) {}

RenderCustomPaint::~RenderCustomPaint() = default;

// Runs again after a painter changes and after attaching. The callbacks hold a raw `this`, so the
// handles are kept only while the box is attached.
void RenderCustomPaint::listen() {
  painterListener_.reset();
  foregroundListener_.reset();
  if (!attached()) return;
  if (painter_ && painter_->repaint())
    painterListener_ = painter_->repaint()->listen([this] { markNeedsPaint(); });
  if (foreground_ && foreground_->repaint())
    foregroundListener_ = foreground_->repaint()->listen([this] { markNeedsPaint(); });
}

void RenderCustomPaint::setPainter(std::shared_ptr<const CustomPainter> p) {
  if (p == painter_) return;
  // Compared before the move below, which leaves p empty.
  bool repaint = differentPainter(p, painter_);
  painter_ = std::move(p);
  listen();
  if (repaint) markNeedsPaint();
}

void RenderCustomPaint::setForegroundPainter(std::shared_ptr<const CustomPainter> p) {
  if (p == foreground_) return;
  bool repaint = differentPainter(p, foreground_);
  foreground_ = std::move(p);
  listen();
  if (repaint) markNeedsPaint();
}

void RenderCustomPaint::setPreferredSize(Size s) {
  if (s == preferredSize_) return;
  preferredSize_ = s;
  markNeedsLayout();
}

void RenderCustomPaint::attach(PipelineOwner& owner) {
  // The base goes first because listen() stops early while attached() is false.
  RenderProxyBox::attach(owner);
  listen();
}

void RenderCustomPaint::detach() {
  painterListener_.reset();
  foregroundListener_.reset();
  RenderProxyBox::detach();
}

Size RenderCustomPaint::computeDryLayout(const BoxConstraints& c) const {
  // Has to agree with performLayout(): a child decides the size, and the preferred size counts
  // only without one.
  return child() ? child()->getDryLayout(c) : c.constrain(preferredSize_);
}

void RenderCustomPaint::performLayout() {
  if (child()) {
    child()->layout(constraints(), true);
    setSize(child()->size());
  } else {
    setSize(constraints().constrain(preferredSize_));
  }
}

void RenderCustomPaint::paintWith(const CustomPainter& painter, Canvas& canvas, Offset offset) {
  // If the count is 1 here and the painter leaves two saves open, it ends at 4 and the loop
  // restores back to 1, after an exception too.
  int before = canvas.getSaveCount();
  canvas.save();
  if (offset != Offset{}) canvas.translate(offset.dx, offset.dy);
  try {
    painter.paint(canvas, size());
  } catch (...) {
    reportRenderingError("during paint() of the custom painter of " + debugName());
  }
  // A painter that left saves open must not leak them into the rest of the frame.
  while (canvas.getSaveCount() > before) canvas.restore();
}

void RenderCustomPaint::paint(PaintingContext& context, Offset offset) {
  if (painter_) paintWith(*painter_, context.canvas(), offset);
  RenderProxyBox::paint(context, offset);
  if (foreground_) paintWith(*foreground_, context.canvas(), offset);
}

bool RenderCustomPaint::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (foreground_) {
    // No answer counts as a miss here, so the child still gets its turn; in hitTestSelf() no
    // answer counts as a hit.
    auto h = foreground_->hitTest(position);
    if (h.value_or(false)) return true;
  }
  return RenderProxyBox::hitTestChildren(result, position);
}

bool RenderCustomPaint::hitTestSelf(Offset position) {
  if (!painter_) return false;
  return painter_->hitTest(position).value_or(true);
}

}  // namespace ui
