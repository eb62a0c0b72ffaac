/*
 * Turns the two tab indicator decorations into box painters. Each painter holds its own copy of
 * what it draws, so the decoration may go away first, and paint draws nothing when the
 * configuration has no size. UnderlinePainter takes its geometry from indicatorRectFor, so the
 * line's place is worked out in one spot.
 */
#include "platform/ui/tabs/decoration.hpp"

namespace ui {

namespace {

class BoxDecorationPainter final : public BoxPainter {
 public:
  BoxDecorationPainter(BoxDecoration decoration, std::function<void()> onChanged)
      : BoxPainter(std::move(onChanged)), decoration_(std::move(decoration)) {}
  void paint(Canvas& canvas, Offset offset, const ImageConfiguration& configuration) override {
    if (!configuration.size) return;
    decoration_.paint(canvas, Rect::fromOffsetSize(offset, *configuration.size));
  }

 private:
  BoxDecoration decoration_;
};

class UnderlinePainter final : public BoxPainter {
 public:
  UnderlinePainter(const UnderlineTabIndicator& indicator, std::function<void()> onChanged)
      : BoxPainter(std::move(onChanged)), indicator_(indicator) {}
  void paint(Canvas& canvas, Offset offset, const ImageConfiguration& configuration) override {
    if (!configuration.size) return;
    const BorderSide& side = indicator_.borderSide();
    // Deflating by half the width shrinks the box to its centre line, and the square caps add that
    // half back at both ends. For a 100 by 48 tab with width 2 and no insets, the stroke runs at y
    // 47 from x 1 to 99 and covers 0 to 100 by 46 to 48.
    Rect line = indicator_.indicatorRectFor(Rect::fromOffsetSize(offset, *configuration.size))
                    .deflate(side.width / 2.0);
    Paint paint;
    paint.color = side.color;
    paint.style = PaintingStyle::stroke;
    paint.strokeWidth = side.width;
    paint.strokeCap = StrokeCap::square;
    canvas.drawLine(line.bottomLeft(), line.bottomRight(), paint);
  }

 private:
  UnderlineTabIndicator indicator_;
};

}  // namespace

std::unique_ptr<BoxPainter> BoxDecorationIndicator::createBoxPainter(
    std::function<void()> onChanged) const {
  return std::make_unique<BoxDecorationPainter>(decoration_, std::move(onChanged));
}

Rect UnderlineTabIndicator::indicatorRectFor(const Rect& rect) const {
  Rect inner = insets_.deflateRect(rect);
  return Rect::fromLTWH(inner.left, inner.bottom - borderSide_.width, inner.width(),
                        borderSide_.width);
}

std::unique_ptr<BoxPainter> UnderlineTabIndicator::createBoxPainter(
    std::function<void()> onChanged) const {
  return std::make_unique<UnderlinePainter>(*this, std::move(onChanged));
}

}  // namespace ui
