/*
 * Turns a URL and a list of image steps into a view backed by an ImageLoader. The modifiers return
 * changed copies, and body() works out the pixel box, then hands the loader and the drawing to a
 * StateObjectView. The first build shows a transparent pixel unless the cache had the picture; its
 * appearance starts the load, and the loader's change notice leads to a build with the real
 * picture.
 */
#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "NMBSelkaWidgetExtension/web_image/image_loader.hpp"
#include "platform/viewkit/state_object.hpp"

namespace selka {
namespace {

// Applies the steps in the order they were added. Empty functions are skipped, since calling one
// would throw.
viewkit::Image configured(viewkit::Image image, const std::vector<ImageConfiguration>& steps) {
  for (const auto& step : steps) {
    if (step) image = step(std::move(image));
  }
  return image;
}

// The one transparent pixel an image shows until its picture is there.
const std::shared_ptr<const ui::Bitmap>& emptyPixels() {
  static const auto pixels = ui::Bitmap::filled(1, 1, 0x00000000);
  return pixels;
}

}  // namespace

NMBWebImage NMBWebImage::resizable(viewkit::EdgeInsets, ResizingMode) const {
  NMBWebImage copy = *this;
  copy.configurations.push_back([](viewkit::Image image) { return image.resizable(); });
  return copy;
}

NMBWebImage NMBWebImage::renderingMode(
    std::optional<viewkit::Image::TemplateRenderingMode> mode) const {
  NMBWebImage copy = *this;
  // Without a mode the step is still added but hands the image back unchanged.
  copy.configurations.push_back(
      [mode](viewkit::Image image) { return mode ? image.renderingMode(*mode) : image; });
  return copy;
}

NMBWebImage NMBWebImage::drawnAt(ui::Size size, imagekit::BoxFit fit) const {
  NMBWebImage copy = *this;
  copy.drawnSize = size;
  copy.drawnFit = fit;
  return copy;
}

namespace {

// The pixels of the box at the display's scale.
imagekit::PixelBox pixelBoxOf(const std::optional<ui::Size>& size, imagekit::BoxFit fit,
                              double scale) {
  if (!size) return ImageLoader::kDefaultBox;
  const auto pixels = [scale](double points) {
    // Rounds up so the picture is not short of pixels: 33.4 points at scale 2 give 66.8, hence 67.
    // A scale that is zero, negative or not finite counts as 1.
    const double value = std::ceil(points * (std::isfinite(scale) && scale > 0 ? scale : 1));
    // Checked before the cast, because converting NaN or infinity to int is undefined. Finite
    // values end up in 1 to 4096, so a size of 0 still asks for one pixel.
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, 1.0, 4096.0)) : 1;
  };
  return {pixels(size->width), pixels(size->height), fit};
}

}  // namespace

viewkit::AnyView NMBWebImage::body(const viewkit::EnvironmentValues& environment) const {
  // Copies for the closures below, which may run after this view value is gone.
  const auto address = url;
  const auto steps = configurations;
  const auto box = pixelBoxOf(drawnSize, drawnFit, environment.displayScale);
  // One loader per URL and box: the same picture drawn at another size is another picture.
  const std::string identity = "NMBWebImage " + (url ? url->absoluteString() : std::string()) +
                               " " + std::to_string(box.width) + "x" + std::to_string(box.height);
  return viewkit::StateObjectView<ImageLoader>(
      identity,
      [address, box] {
        return std::make_shared<ImageLoader>(address, imagekit::ImageManager::shared(), box);
      },
      [steps](ImageLoader& loader) -> viewkit::AnyView {
        if (const auto& image = loader.image()) {
          return configured(viewkit::Image::fromBitmap(image), steps);
        }
        // The read happens once the empty image has been shown, never while views are built.
        std::weak_ptr<ImageLoader> weak = loader.weak_from_this();
        // The weak pointer keeps the callback from prolonging the loader's life; if the loader is
        // gone by then, nothing is fetched.
        return configured(viewkit::Image::fromBitmap(emptyPixels()), steps).onAppear([weak] {
          if (auto alive = weak.lock()) alive->loadIfNeeded();
        });
      });
}

}  // namespace selka
