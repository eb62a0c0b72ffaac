/*
 * Keeps each canvas call as a Command holding its arguments and a snapshot of the transform, clip
 * bounds and opacity in force when it was made, so a recording can be inspected or played back.
 * The calls go through record(), which copies current_; state changes update current_ only
 * afterwards, and stack_ holds the states that restore() brings back. drawCommands(),
 * deviceBounds() and text() read the result. replay() issues the raw calls again and leaves the
 * state to the target.
 */
#include "platform/ui/painting/recording_canvas.hpp"

#include <cmath>

#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace ui {

RecordingCanvas::RecordingCanvas() = default;

// Must run before the caller changes current_: the command then carries the state it was issued
// under. After translate(10, 0) on a fresh canvas, the translate itself holds the untouched
// transform and the next draw holds the shifted one.
RecordingCanvas::Command& RecordingCanvas::record(Op op) {
  // Built in place: a command is large, and most of it stays at its defaults.
  Command& c = commands_.emplace_back();
  c.op = op;
  c.ctm = current_.ctm;
  c.clipBounds = current_.clip;
  c.opacity = current_.opacity;
  return c;
}

// Keeps the clip as one upright device rectangle, so under a rotation it can be larger than the
// real clip. With no clip yet the rectangle is taken whole: after translate(10, 5), clipping 0,0
// to 20,20 gives 10,5 to 30,25.
void RecordingCanvas::clipDevice(const Rect& localBounds) {
  Rect device = current_.ctm.transformRect(localBounds);
  current_.clip = current_.clip ? current_.clip->intersect(device) : device;
}

void RecordingCanvas::save() {
  record(Op::save);
  stack_.push_back(current_);
}

void RecordingCanvas::saveLayer(const std::optional<Rect>& bounds, const Paint& paint) {
  auto& c = record(Op::saveLayer);
  c.layerBounds = bounds;
  c.paint = paint;
  // Pushed before opacity and clip change, so restore() gets the outer values back. Opacity
  // multiplies through nested layers: 0.5 inside 0.5 leaves 0.25 for the draws within.
  stack_.push_back(current_);
  current_.opacity *= paint.color.opacity();
  if (bounds) clipDevice(*bounds);
}

void RecordingCanvas::restore() {
  if (stack_.empty()) return;  // unbalanced restore is ignored, like a raster canvas does
  // Recorded before the pop, so the command still shows the inner state. The early return above
  // records nothing, so a replay cannot pop a save that the target made itself.
  record(Op::restore);
  current_ = stack_.back();
  stack_.pop_back();
}

void RecordingCanvas::translate(double dx, double dy) {
  auto& c = record(Op::translate);
  c.p1 = {dx, dy};
  current_.ctm.translate(dx, dy);
}

void RecordingCanvas::scale(double sx, double sy) {
  auto& c = record(Op::scale);
  c.a = sx;
  c.b = sy;
  current_.ctm.scale(sx, sy);
}

void RecordingCanvas::rotate(double radians) {
  auto& c = record(Op::rotate);
  c.a = radians;
  current_.ctm.rotateZ(radians);
}

void RecordingCanvas::transform(const Matrix4& matrix) {
  auto& c = record(Op::transform);
  c.matrix = matrix;
  current_.ctm.multiply(matrix);
}

void RecordingCanvas::clipRect(const Rect& rect, ClipOp op, bool antiAlias) {
  auto& c = record(Op::clipRect);
  c.rect = rect;
  c.clipOp = op;
  c.flag = antiAlias;
  // A difference clip cuts a hole that one rectangle cannot express, so the tracked clip stays as
  // it was, which is never too small.
  if (op == ClipOp::intersect) clipDevice(rect);
}

void RecordingCanvas::clipRRect(const RRect& rrect, bool antiAlias) {
  auto& c = record(Op::clipRRect);
  c.rrect = rrect;
  c.flag = antiAlias;
  // The rounded corners are left out of the tracked clip; the exact shape is kept in the command
  // for replay().
  clipDevice(rrect.rect);
}

void RecordingCanvas::clipPath(const Path& path, bool antiAlias) {
  auto& c = record(Op::clipPath);
  c.path = path;
  c.flag = antiAlias;
  clipDevice(path.getBounds());
}

// Sets no rect, because the colour fills whatever the clip leaves: clipBounds limits its extent,
// not deviceBounds().
void RecordingCanvas::drawColor(Color color, BlendMode mode) {
  auto& c = record(Op::drawColor);
  c.color = color;
  c.blendMode = mode;
}

void RecordingCanvas::drawRect(const Rect& rect, const Paint& paint) {
  auto& c = record(Op::drawRect);
  c.rect = rect;
  c.paint = paint;
}

void RecordingCanvas::drawRRect(const RRect& rrect, const Paint& paint) {
  auto& c = record(Op::drawRRect);
  c.rrect = rrect;
  c.rect = rrect.rect;
  c.paint = paint;
}

void RecordingCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  auto& c = record(Op::drawDRRect);
  c.rrect = outer;
  c.inner = inner;
  c.rect = outer.rect;
  c.paint = paint;
}

void RecordingCanvas::drawOval(const Rect& rect, const Paint& paint) {
  auto& c = record(Op::drawOval);
  c.rect = rect;
  c.paint = paint;
}

void RecordingCanvas::drawCircle(Offset center, double radius, const Paint& paint) {
  auto& c = record(Op::drawCircle);
  c.p1 = center;
  c.a = radius;
  // Serves deviceBounds() only, as replay() uses p1 and a. Centre (50, 50) with radius 10 gives
  // 40,40 to 60,60.
  c.rect = Rect::fromCenter(center, radius * 2, radius * 2);
  c.paint = paint;
}

void RecordingCanvas::drawLine(Offset p1, Offset p2, const Paint& paint) {
  auto& c = record(Op::drawLine);
  c.p1 = p1;
  c.p2 = p2;
  // The bare span between the points, without stroke width: a horizontal line has a rect of zero
  // height.
  c.rect = Rect::fromPoints(p1, p2);
  c.paint = paint;
}

void RecordingCanvas::drawArc(const Rect& rect, double startAngle, double sweepAngle,
                              bool useCenter, const Paint& paint) {
  auto& c = record(Op::drawArc);
  // The whole oval's box, even when the sweep covers only part of it.
  c.rect = rect;
  c.a = startAngle;
  c.b = sweepAngle;
  c.flag = useCenter;
  c.paint = paint;
}

void RecordingCanvas::drawPath(const Path& path, const Paint& paint) {
  auto& c = record(Op::drawPath);
  c.path = path;
  c.rect = path.getBounds();
  c.paint = paint;
}

void RecordingCanvas::drawShadow(const Path& path, Color color, double elevation,
                                 bool transparentOccluder) {
  auto& c = record(Op::drawShadow);
  c.path = path;
  // Bounds of the path casting the shadow; the shadow's spread is not included.
  c.rect = path.getBounds();
  c.color = color;
  c.a = elevation;
  c.flag = transparentOccluder;
}

void RecordingCanvas::drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src,
                                    const Rect& dst, const Paint& paint) {
  auto& c = record(Op::drawImageRect);
  c.image = image;
  // The source borrows inner's rectangle so that rect can hold the destination, which is what
  // deviceBounds() must report.
  c.inner.rect = src;
  c.rect = dst;
  c.paint = paint;
}

void RecordingCanvas::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph,
                                    Offset offset) {
  auto& c = record(Op::drawParagraph);
  c.paragraph = paragraph;
  c.p1 = offset;
  // A null paragraph is still recorded, with rect left at its default. The size is read now, at
  // recording time.
  if (paragraph)
    c.rect = Rect::fromLTWH(offset.dx, offset.dy, paragraph->width(), paragraph->height());
}

// The pointers refer into commands_ and own nothing: use them before recording more or calling
// clear().
std::vector<const RecordingCanvas::Command*> RecordingCanvas::drawCommands() const {
  std::vector<const Command*> out;
  for (const auto& c : commands_)
    if (c.isDraw()) out.push_back(&c);
  return out;
}

// Uses the transform captured with the command, and is not cut to clipBounds.
Rect RecordingCanvas::Command::deviceBounds() const { return ctm.transformRect(rect); }

std::string RecordingCanvas::Command::text() const {
  return op == Op::drawParagraph && paragraph ? paragraph->visibleText() : std::string();
}

// The snapshots are not sent, so the drawing lands relative to the target's current transform and
// clip. Fields are shared between kinds (a is a scale, an angle, a radius or an elevation), so
// each case must read what its recording method wrote. Saves left open in the recording stay open
// on the target.
void RecordingCanvas::replay(Canvas& t) const {
  for (const auto& c : commands_) {
    switch (c.op) {
      case Op::save:
        t.save();
        break;
      case Op::saveLayer:
        t.saveLayer(c.layerBounds, c.paint);
        break;
      case Op::restore:
        t.restore();
        break;
      case Op::translate:
        t.translate(c.p1.dx, c.p1.dy);
        break;
      case Op::scale:
        t.scale(c.a, c.b);
        break;
      case Op::rotate:
        t.rotate(c.a);
        break;
      case Op::transform:
        t.transform(c.matrix);
        break;
      case Op::clipRect:
        t.clipRect(c.rect, c.clipOp, c.flag);
        break;
      case Op::clipRRect:
        t.clipRRect(c.rrect, c.flag);
        break;
      case Op::clipPath:
        t.clipPath(c.path, c.flag);
        break;
      case Op::drawColor:
        t.drawColor(c.color, c.blendMode);
        break;
      case Op::drawRect:
        t.drawRect(c.rect, c.paint);
        break;
      case Op::drawRRect:
        t.drawRRect(c.rrect, c.paint);
        break;
      case Op::drawDRRect:
        t.drawDRRect(c.rrect, c.inner, c.paint);
        break;
      case Op::drawOval:
        t.drawOval(c.rect, c.paint);
        break;
      case Op::drawCircle:
        t.drawCircle(c.p1, c.a, c.paint);
        break;
      case Op::drawLine:
        t.drawLine(c.p1, c.p2, c.paint);
        break;
      case Op::drawArc:
        t.drawArc(c.rect, c.a, c.b, c.flag, c.paint);
        break;
      case Op::drawPath:
        t.drawPath(c.path, c.paint);
        break;
      case Op::drawShadow:
        t.drawShadow(c.path, c.color, c.a, c.flag);
        break;
      case Op::drawImageRect:
        t.drawImageRect(c.image, c.inner.rect, c.rect, c.paint);
        break;
      case Op::drawParagraph:
        t.drawParagraph(c.paragraph, c.p1);
        break;
    }
  }
}

void RecordingCanvas::clear() {
  commands_.clear();
  stack_.clear();
  // Without this the next recording would start under the old transform, clip and opacity.
  current_ = State{};
}

}  // namespace ui
