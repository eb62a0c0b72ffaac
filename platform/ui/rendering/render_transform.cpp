/*
 * Moves a child visually while leaving its layout untouched. The general class applies a matrix
 * about a pivot, the other shifts by a fraction of the box size. Painting, hit testing and
 * coordinate mapping derive their result from one helper per class, so they agree on where the
 * child appears. Both helpers read the box size and therefore need a completed layout.
 */
#include "platform/ui/rendering/render_transform.hpp"

namespace ui {

void RenderTransform::set(Matrix4 transform, std::optional<Offset> origin,
                          std::optional<Alignment> alignment, bool hits) {
  if (transform == transform_ && origin == origin_ && alignment == alignment_ &&
      hits == transformHitTests_)
    return;
  transform_ = transform;
  origin_ = origin;
  alignment_ = alignment;
  transformHitTests_ = hits;
  markNeedsPaint();
}

Matrix4 RenderTransform::effectiveTransform() const {
  // The origin and the aligned point add up to a single pivot.
  Offset pivot = origin_.value_or(Offset{});
  if (alignment_) pivot += alignment_->alongSize(size());
  if (pivot == Offset{}) return transform_;
  // Moves the pivot to zero, transforms, then moves it back. Scaling by 2 about (50, 50) leaves
  // that point in place and sends (60, 50) to (70, 50).
  Matrix4 m = Matrix4::translationValues(pivot.dx, pivot.dy);
  m.multiply(transform_);
  m.translate(-pivot.dx, -pivot.dy);
  return m;
}

bool RenderTransform::hitTest(BoxHitTestResult& result, Offset position) {
  // The box's own area is where the child is painted, so test the children first.
  return hitTestChildren(result, position);
}

bool RenderTransform::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (!child()) return false;
  RenderBox* c = child();
  std::optional<Matrix4> t;
  // With hit-test transforms off, t stays empty and no matrix is handed over, although painting
  // still uses it.
  if (transformHitTests_) t = effectiveTransform();
  return result.addWithPaintTransform(
      t, position, [c](BoxHitTestResult& r, Offset p) { return c->hitTest(r, p); });
}

void RenderTransform::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  RenderBox* c = child();
  Matrix4 m = effectiveTransform();
  // A pure translation is folded into the paint offset, which avoids pushing a transform.
  if (m.isTranslationOnly()) {
    context.paintChild(*c, offset + m.translation());
    return;
  }
  context.pushTransform(offset, m, [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); });
}

void RenderTransform::applyPaintTransform(const RenderObject&, Matrix4& transform) const {
  transform.multiply(effectiveTransform());
}

void RenderFractionalTranslation::setTranslation(Offset t) {
  if (t == translation_) return;
  translation_ = t;
  markNeedsPaint();
}

// The position is not checked against this box's size, so a child shifted outside it can still be
// reached.
bool RenderFractionalTranslation::hitTest(BoxHitTestResult& result, Offset position) {
  return hitTestChildren(result, position);
}

bool RenderFractionalTranslation::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (!child()) return false;
  RenderBox* c = child();
  std::optional<Offset> o;
  if (transformHitTests_) o = pixels();
  return result.addWithPaintOffset(o, position,
                                   [c](BoxHitTestResult& r, Offset p) { return c->hitTest(r, p); });
}

void RenderFractionalTranslation::paint(PaintingContext& context, Offset offset) {
  if (child()) context.paintChild(*child(), offset + pixels());
}

void RenderFractionalTranslation::applyPaintTransform(const RenderObject&,
                                                      Matrix4& transform) const {
  Offset p = pixels();
  transform.translate(p.dx, p.dy);
}

}  // namespace ui
