#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"

#include <memory>
#include <string>

#include "NMBSelkaWidgetExtension/web_image/image_loader.hpp"
#include "platform/viewkit/state_object.hpp"

namespace selka {
namespace {

viewkit::Image configured(viewkit::Image image, const std::vector<ImageConfiguration>& steps) {
  for (const auto& step : steps) {
    if (step) image = step(std::move(image));
  }
  return image;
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
  copy.configurations.push_back(
      [mode](viewkit::Image image) { return mode ? image.renderingMode(*mode) : image; });
  return copy;
}

viewkit::AnyView NMBWebImage::body(const viewkit::EnvironmentValues&) const {
  const auto address = url;
  const auto steps = configurations;
  const std::string identity = "NMBWebImage " + (url ? url->absoluteString() : std::string());
  return viewkit::StateObjectView<ImageLoader>(
      identity, [address] { return std::make_shared<ImageLoader>(address); },
      [steps](ImageLoader& loader) -> viewkit::AnyView {
        if (const auto& image = loader.image()) {
          return configured(viewkit::Image::fromBitmap(image->bitmap()), steps);
        }
        // The read happens once the empty image has been shown, never while views are built.
        std::weak_ptr<ImageLoader> weak = loader.weak_from_this();
        return configured(viewkit::Image::fromBitmap(imagekit::Bitmap(1, 1)), steps)
            .onAppear([weak] {
              if (auto alive = weak.lock()) alive->loadIfNeeded();
            });
      });
}

}  // namespace selka
