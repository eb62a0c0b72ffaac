/*
 * Sizes an image box from its config and the incoming constraints, and draws the bitmap into the
 * resulting rectangle. setConfig decides whether a change needs a new layout or only a repaint;
 * sizeFor does the measuring, and paint hands the box to the free function paintImage, which works
 * without a render object.
 */
#include "platform/ui/rendering/render_image.hpp"

#include <cmath>

namespace ui {

void RenderImage::setConfig(Config c) {
  // A rebuilt image widget showing what it showed keeps its boundary's picture.
  if (c == config_) return;
  // Bitmaps are compared by pixel dimensions, not identity: swapping one for another of equal
  // dimensions only repaints. Having no image counts as a default Size.
  bool relayout =
      c.width != config_.width || c.height != config_.height || c.scale != config_.scale ||
      (c.image ? Size{double(c.image->width()), double(c.image->height())} : Size{}) !=
          (config_.image ? Size{double(config_.image->width()), double(config_.image->height())}
                         : Size{});
  config_ = std::move(c);
  if (relayout) markNeedsLayout();
  markNeedsPaint();
}

Size RenderImage::sizeFor(const BoxConstraints& incoming) const {
  BoxConstraints c = BoxConstraints::tightFor(config_.width, config_.height).enforce(incoming);
  if (!config_.image) return c.smallest();
  // A zero, negative, infinite or NaN scale falls back to 1, which keeps the divisions below
  // finite.
  double scale = std::isfinite(config_.scale) && config_.scale > 0 ? config_.scale : 1.0;
  return c.constrainSizeAndAttemptToPreserveAspectRatio(
      {config_.image->width() / scale, config_.image->height() / scale});
}

void RenderImage::paint(PaintingContext& context, Offset offset) {
  if (!config_.image) return;
  std::optional<ColorFilter> filter;
  if (config_.color) filter = ColorFilter{*config_.color, config_.colorBlendMode};
  paintImage(context.canvas(), Rect::fromOffsetSize(offset, size()), config_.image, config_.scale,
             config_.fit, config_.alignment, filter, config_.filterQuality);
}

void paintImage(Canvas& canvas, const Rect& rect, const std::shared_ptr<const Bitmap>& image,
                double scale, std::optional<BoxFit> fit, Alignment alignment,
                const std::optional<ColorFilter>& filter, FilterQuality quality) {
  if (!image || rect.isEmpty()) return;
  // Written as a negated comparison so that NaN is caught too.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  Size input{image->width() / scale, image->height() / scale};
  BoxFit f = fit.value_or(BoxFit::scaleDown);
  FittedSizes sizes = applyBoxFit(f, input, rect.size());
  // The fit is worked out in scaled units, and this goes back to bitmap pixels: 200 pixels at
  // scale 2 enter as 100, and a source of 100 becomes 200 again.
  Size src = sizes.source * scale;
  Size dst = sizes.destination;
  Rect destRect = alignment.inscribe(dst, rect);
  Rect full = Rect::fromLTWH(0, 0, image->width(), image->height());
  Rect srcRect = alignment.inscribe(src, full);
  Paint p;
  p.filterQuality = quality;
  p.colorFilter = filter;
  // Only a destination reaching outside the box pays for the save, clip and restore.
  bool clip = destRect.left < rect.left || destRect.top < rect.top || destRect.right > rect.right ||
              destRect.bottom > rect.bottom;
  if (clip) {
    canvas.save();
    canvas.clipRect(rect);
  }
  canvas.drawImageRect(image, srcRect, destRect, p);
  if (clip) canvas.restore();
}

}  // namespace ui
