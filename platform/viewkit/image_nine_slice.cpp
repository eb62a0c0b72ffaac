/*
 * Paints a picture as a three by three grid of cells. The caps are first fitted to the picture in
 * pixels, then converted to points and fitted to the box; the two sets of cut lines pair each
 * source cell with its destination. Horizontal and vertical caps are fitted independently, so a
 * narrow box shrinks only the left and right ones.
 */
#include "platform/viewkit/image_nine_slice.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/rendering/render_custom_paint.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/viewkit/color.hpp"

namespace viewkit {
namespace {

// Negative or non-finite caps count as no cap.
double usable(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

// Two caps along one side, shrunk in proportion where they would overlap.
std::pair<double, double> fitted(double first, double second, double length) {
  // Caps 30 and 30 on a length of 40: the sum is 60, k is 2/3, and both become 20, meeting without
  // overlap.
  const double sum = first + second;
  if (sum <= length || sum <= 0) return {first, second};
  const double k = length / sum;
  return {first * k, second * k};
}

class NineSlicePainter final : public ui::CustomPainter {
 public:
  // The scale must be finite and above zero, since paint() divides by it; nineSliceImage() sees to
  // that.
  NineSlicePainter(std::shared_ptr<const ui::Bitmap> pixels, double scale, EdgeInsets caps)
      : pixels_(std::move(pixels)), scale_(scale), caps_(caps) {}

  void paint(ui::Canvas& canvas, ui::Size size) const override {
    if (!pixels_ || size.isEmpty()) return;
    const double w = pixels_->width();
    const double h = pixels_->height();
    // Source caps in pixels, within the picture.
    const auto [sl, sr] =
        fitted(usable(caps_.leading) * scale_, usable(caps_.trailing) * scale_, w);
    const auto [st, sb] = fitted(usable(caps_.top) * scale_, usable(caps_.bottom) * scale_, h);
    // Destination caps in points, within the box.
    const auto [dl, dr] = fitted(sl / scale_, sr / scale_, size.width);
    // These start from the fitted source caps, not from caps_, so a cap cut down to the picture's
    // size is not drawn larger than the pixels it covers.
    const auto [dt, db] = fitted(st / scale_, sb / scale_, size.height);
    // A picture 60 pixels wide at scale 2 with caps of 10 points is cut at 0, 20, 40, 60; in a box
    // 100 points wide those land at 0, 10, 90, 100. In a box 15 wide the caps shrink to 7.5 each
    // and the middle column has no width.
    const double srcX[] = {0, sl, w - sr, w};
    const double srcY[] = {0, st, h - sb, h};
    const double dstX[] = {0, dl, size.width - dr, size.width};
    const double dstY[] = {0, dt, size.height - db, size.height};
    ui::Paint paint;
    paint.filterQuality = ui::FilterQuality::low;
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        const ui::Rect src =
            ui::Rect::fromLTRB(srcX[column], srcY[row], srcX[column + 1], srcY[row + 1]);
        const ui::Rect dst =
            ui::Rect::fromLTRB(dstX[column], dstY[row], dstX[column + 1], dstY[row + 1]);
        // A zero cap or caps that meet leave cells without area, which have nothing to draw.
        if (src.isEmpty() || dst.isEmpty()) continue;
        canvas.drawImageRect(pixels_, src, dst, paint);
      }
    }
  }

  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const NineSlicePainter*>(&old);
    // Bitmaps are compared by pointer, not by content: an equal picture in another object still
    // causes a repaint.
    return !o || o->pixels_ != pixels_ || o->scale_ != scale_ || !(o->caps_ == caps_);
  }

 private:
  std::shared_ptr<const ui::Bitmap> pixels_;
  double scale_;
  EdgeInsets caps_;
};

}  // namespace

ui::WidgetPtr nineSliceImage(std::shared_ptr<const ui::Bitmap> pixels, double pixelsPerPoint,
                             EdgeInsets capInsets) {
  const double scale = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1;
  return fillingProposal(ui::make<ui::CustomPaint>(
      {.painter = std::make_shared<NineSlicePainter>(std::move(pixels), scale, capInsets)}));
}

}  // namespace viewkit
