/*
 * Paints a fixed-length rounded line at the bottom centre of a tab. The decoration computes the
 * line's box from the tab's rectangle, and the painter it creates strokes that box as a line, with
 * an optional wider ring beneath.
 */
#include "module/widgets/tab/round_tab_indicator.hpp"

#include "platform/ui/painting/paint.hpp"

namespace app {

namespace {

class UnderlinePainter final : public ui::BoxPainter {
 public:
  UnderlinePainter(const RoundTabIndicator& indicator, std::function<void()> onChanged)
      : BoxPainter(std::move(onChanged)), indicator_(indicator) {}

  void paint(ui::Canvas& canvas, ui::Offset offset,
             const ui::ImageConfiguration& configuration) override {
    // Without a size there is no tab rectangle to place the line in.
    if (!configuration.size) return;
    const ui::Rect line =
        indicator_.indicatorRectFor(ui::Rect::fromOffsetSize(offset, *configuration.size))
            .deflate(RoundTabIndicator::kThickness / 2);
    ui::Paint paint;
    paint.style = ui::PaintingStyle::stroke;
    paint.strokeCap = ui::StrokeCap::round;
    const ui::BorderSide& border = indicator_.border();
    if (border.style != ui::BorderStyle::none && border.width > 0) {
      // The ring: the same rounded line, wider by the side's width on every side, underneath.
      paint.color = border.color;
      // A border of width 1 gives a stroke of 5, which shows 1 around the line drawn over it.
      paint.strokeWidth = RoundTabIndicator::kThickness + 2 * border.width;
      canvas.drawLine(line.bottomLeft(), line.bottomRight(), paint);
    }
    paint.color = indicator_.color();
    paint.style = ui::PaintingStyle::stroke;
    paint.strokeWidth = RoundTabIndicator::kThickness;
    paint.strokeCap = ui::StrokeCap::round;
    canvas.drawLine(line.bottomLeft(), line.bottomRight(), paint);
  }

 private:
  // A copy, so the painter doesn't depend on the decoration's lifetime.
  RoundTabIndicator indicator_;
};

}  // namespace

ui::Rect RoundTabIndicator::indicatorRectFor(const ui::Rect& rect) const {
  const ui::Rect inner = insets_.deflateRect(rect);
  const double centre = inner.center().dx;
  // For a tab 100 wide and 40 high without insets, the box starts at x 36.5 and y 37. The length
  // never shrinks, so on a tab narrower than 27 it extends past both sides.
  return ui::Rect::fromLTWH(centre - kLength / 2, inner.bottom - kThickness, kLength, kThickness);
}

std::unique_ptr<ui::BoxPainter> RoundTabIndicator::createBoxPainter(
    std::function<void()> onChanged) const {
  return std::make_unique<UnderlinePainter>(*this, std::move(onChanged));
}

}  // namespace app
