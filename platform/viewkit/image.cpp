/*
 * Describes a picture as a value and turns it into widgets. The modifiers return changed copies,
 * so an image can be shared and varied freely; nothing is looked up or measured until build().
 * There the pixels are found first, then what to paint is chosen (placeholder, nine slices or
 * plain picture), and last how it is sized.
 */
#include "platform/viewkit/image.hpp"

#include <cmath>
#include <vector>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/image_nine_slice.hpp"
#include "platform/viewkit/view_fixed_size.hpp"

namespace viewkit {
namespace {

// Scales are divisors in build(), so zero, negative and non-finite values become 1.
double usableScale(double s) { return std::isfinite(s) && s > 0 ? s : 1; }

}  // namespace

Image Image::named(std::string assetName) {
  Image image;
  image.name = std::move(assetName);
  return image;
}

Image Image::fromBitmap(std::shared_ptr<const ui::Bitmap> pixels, double scale) {
  Image image;
  image.bitmap = std::move(pixels);
  image.scale = usableScale(scale);
  return image;
}

std::shared_ptr<const ui::Bitmap> Image::drawablePixels(imagekit::Bitmap pixels) {
  // The size is read before the move, because takePixels() consumes the bitmap.
  const int width = pixels.width();
  const int height = pixels.height();
  return ui::Bitmap::premultiplied(width, height, std::move(pixels).takePixels());
}

Image Image::resizable() const {
  Image copy = *this;
  copy.isResizable = true;
  return copy;
}

Image Image::resizable(EdgeInsets caps) const {
  Image copy = resizable();
  copy.capInsets = caps;
  return copy;
}

Image Image::renderingMode(TemplateRenderingMode m) const {
  Image copy = *this;
  copy.mode = m;
  return copy;
}

Image Image::aspectRatio(std::optional<double> ratio, ContentMode m) const {
  Image copy = *this;
  copy.contentMode = m;
  // An unusable ratio is dropped rather than kept, so build() falls back to the picture's own
  // ratio.
  copy.aspect = ratio && std::isfinite(*ratio) && *ratio > 0 ? ratio : std::nullopt;
  return copy;
}

ui::WidgetPtr Image::build(const ViewContext& context) const {
  const EnvironmentValues& env = context.environment;
  std::shared_ptr<const ui::Bitmap> pixels = bitmap;
  // Checked again here because `scale` is a public field that can be set without fromBitmap().
  double pixelsPerPoint = usableScale(scale);
  // A bitmap wins over a name. Names are resolved on each build, so the same image follows the
  // catalog of whichever environment it is built in.
  if (!pixels && name && env.assets) {
    if (const AssetImage* asset = env.assets->image(*name)) {
      pixels = asset->bitmap;
      pixelsPerPoint = usableScale(asset->scale);
    }
  }
  if (!pixels) return ui::SizedBox::shrink();
  // Pixels to points: 200 x 100 pixels at scale 2 give 100 x 50 points and a ratio of 2. The ratio
  // matters only to the fit branch below.
  const double width = pixels->width() / pixelsPerPoint;
  const double height = pixels->height() / pixelsPerPoint;
  const double ratio = aspect.value_or(height > 0 ? width / height : 1);

  const bool redacted = env.redactionReasons.contains(RedactionReasons::placeholder());
  ui::WidgetPtr picture;
  // Tested before the caps, so a redacted picture never reaches the nine-slice path; the
  // placeholder still goes through the sizing below and takes the same room as the picture.
  if (redacted) {
    picture =
        ui::make<ui::DecoratedBox>({.decoration = {.color = env.primaryColor().withOpacity(0.16),
                                                   .borderRadius = ui::BorderRadius::circular(4)}});
  } else if (capInsets && isResizable && !contentMode && mode == TemplateRenderingMode::original) {
    // Returns early because the nine-slice widget already fills the offer by itself. Template mode
    // or a content mode leads to the plain picture instead, and the caps are then ignored.
    return nineSliceImage(pixels, pixelsPerPoint, *capInsets);
  } else {
    ui::RawImageArgs args{
        .image = pixels,
        .fit = contentMode == ContentMode::fill ? ui::BoxFit::cover : ui::BoxFit::fill};
    if (mode == TemplateRenderingMode::template_) {
      args.color = env.primaryColor();
      args.colorBlendMode = ui::BlendMode::srcIn;
    }
    picture = ui::make<ui::RawImage>(std::move(args));
  }
  if (!isResizable) {
    // A picture that is not resizable keeps its size wherever it is shown, as a fixed-size view:
    // a stack measures it at that size and gives it that room before its flexible neighbours.
    return ui::make<ViewFixedSize>(
        {.child = ui::make<ui::SizedBox>({.width = width, .height = height, .child = picture})});
  }
  if (contentMode == ContentMode::fit) {
    return ui::make<ui::AspectRatio>({.aspectRatio = ratio, .child = picture});
  }
  return fillingProposal(picture);
}

}  // namespace viewkit
