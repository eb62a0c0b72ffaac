/*
 * Paints a child faded, decorated, over a colour, filtered or clipped. Setters store the new value
 * and mark the box for painting only, since none of these effects changes the layout. The clips
 * also override hit testing and turn some points away before the base class sees them. Clip shapes
 * are worked out from the current size at each use, so layout must have run first.
 */
#include "platform/ui/rendering/render_effects.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

void RenderOpacity::setOpacity(double v) {
  if (!(v >= 0)) v = 0;  // NaN too
  if (v > 1) v = 1;
  if (v == opacity_) return;
  opacity_ = v;
  // An opacity of 0.5 gives 127.5, which rounds to 128; one below about 0.00196 rounds to 0 and
  // the child is not painted at all.
  alpha_ = static_cast<int>(std::lround(v * 255));
  markNeedsPaint();
}

void RenderOpacity::paint(PaintingContext& context, Offset offset) {
  if (!child() || alpha_ == 0) return;
  // Full opacity needs no opacity step, so the child is painted straight into the current context.
  if (alpha_ == 255) {
    context.paintChild(*child(), offset);
    return;
  }
  RenderBox* c = child();
  context.pushOpacity(offset, alpha_,
                      [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); });
}

void RenderDecoratedBox::setDecoration(BoxDecoration d) {
  if (d == decoration_) return;
  decoration_ = std::move(d);
  markNeedsPaint();
}

void RenderDecoratedBox::setPosition(DecorationPosition p) {
  if (p == position_) return;
  position_ = p;
  markNeedsPaint();
}

void RenderDecoratedBox::paint(PaintingContext& context, Offset offset) {
  Rect r = Rect::fromOffsetSize(offset, size());
  if (position_ == DecorationPosition::background) decoration_.paint(context.canvas(), r);
  RenderProxyBox::paint(context, offset);
  if (position_ == DecorationPosition::foreground) decoration_.paint(context.canvas(), r);
}

void RenderColoredBox::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  markNeedsPaint();
}

void RenderColoredBox::paint(PaintingContext& context, Offset offset) {
  // An empty box skips the fill, yet its child is still painted.
  if (!size().isEmpty()) {
    Paint p;
    p.color = color_;
    context.canvas().drawRect(Rect::fromOffsetSize(offset, size()), p);
  }
  RenderProxyBox::paint(context, offset);
}

void RenderColorFiltered::setFilter(ColorFilter f) {
  if (f == filter_) return;
  filter_ = f;
  markNeedsPaint();
}

void RenderColorFiltered::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  RenderBox* c = child();
  context.pushColorFilter(offset, filter_,
                          [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); });
}

// std::function values cannot be compared, so each call repaints, even when nothing changed.
void RenderClipRect::set(Clip clip, Clipper clipper) {
  clip_ = clip;
  clipper_ = std::move(clipper);
  markNeedsPaint();
}

bool RenderClipRect::hitTest(BoxHitTestResult& result, Offset position) {
  // With Clip::none nothing is cut off, so the shape is not consulted.
  if (clip_ != Clip::none && !clipRect().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipRect::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  RenderBox* c = child();
  // The rectangle is in the box's own coordinates, which is why the offset is passed separately.
  context.pushClipRect(
      offset, clipRect(), [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); }, clip_);
}

void RenderClipRRect::set(BorderRadius radius, Clip clip) {
  if (radius == radius_ && clip == clip_) return;
  radius_ = radius;
  clip_ = clip;
  markNeedsPaint();
}

bool RenderClipRRect::hitTest(BoxHitTestResult& result, Offset position) {
  if (clip_ != Clip::none && !clipRRect().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipRRect::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  RenderBox* c = child();
  context.pushClipRRect(
      offset, clipRRect(), [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); }, clip_);
}

void RenderClipOval::setClip(Clip clip) {
  if (clip == clip_) return;
  clip_ = clip;
  markNeedsPaint();
}

bool RenderClipOval::hitTest(BoxHitTestResult& result, Offset position) {
  if (clip_ != Clip::none) {
    Offset c = size().center();
    double rx = size().width / 2, ry = size().height / 2;
    // A box without width or height has no inside, and returning here avoids dividing by zero.
    if (rx <= 0 || ry <= 0) return false;
    // Scales the oval to a unit circle. In a 100 by 50 box the corner (100, 0) becomes (1, -1),
    // whose squares add up to 2 and miss, while (50, 0) becomes (0, -1) and hits, just on the
    // edge.
    double nx = (position.dx - c.dx) / rx, ny = (position.dy - c.dy) / ry;
    if (nx * nx + ny * ny > 1) return false;
  }
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipOval::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  RenderBox* c = child();
  Path oval;
  oval.addOval(paintBounds());
  context.pushClipPath(
      offset, oval, [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); }, clip_);
}

void RenderClipPath::set(Clipper clipper, Clip clip) {
  clipper_ = std::move(clipper);
  clip_ = clip;
  markNeedsPaint();
}

Path RenderClipPath::path() const {
  // Without a clipper the path is the whole box. Either way it is built anew on each call, so it
  // follows the size.
  if (clipper_) return clipper_(size());
  Path p;
  p.addRect(paintBounds());
  return p;
}

bool RenderClipPath::hitTest(BoxHitTestResult& result, Offset position) {
  if (clip_ != Clip::none && !path().getBounds().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipPath::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  RenderBox* c = child();
  context.pushClipPath(
      offset, path(), [c](PaintingContext& ctx, Offset o) { ctx.paintChild(*c, o); }, clip_);
}

}  // namespace ui
