#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/url.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/viewkit/state_object.hpp"

namespace selka {

// The loader of one web image view: starts from the shared cache and makes at most one attempt
// to fetch the image. Observers hear when the image arrives. Lives on the main thread.
class ImageLoader : public viewkit::ObservableObject,
                    public std::enable_shared_from_this<ImageLoader> {
 public:
  // The box a picture is made for when its view names none: the largest a widget draws.
  static constexpr imagekit::PixelBox kDefaultBox{1092, 1146, imagekit::BoxFit::fit};

  // Looks the URL's picture for the box up in the shared cache; loads nothing yet. `manager`
  // fetches (http(s) only, time-out, size cap) and decodes; it must outlive the loader.
  explicit ImageLoader(std::optional<foundation::URL> url,
                       imagekit::ImageManager& manager = imagekit::ImageManager::shared(),
                       imagekit::PixelBox box = kDefaultBox);

  // The drawable pixels, made once and shared by every view that shows them.
  const std::shared_ptr<const ui::Bitmap>& image() const { return image_; }
  const imagekit::PixelBox& box() const { return box_; }
  const std::optional<foundation::URL>& url() const { return url_; }
  bool isFirstLoad() const { return isFirstLoad_; }

  // The one attempt, when there is a URL and no image yet: reads the resource (blocking the
  // calling thread until it has arrived or failed), decodes it to the box and, when that gives
  // an image, publishes it and stores it in the shared cache. A failed read or decode leaves no
  // image and caches nothing; the loader does not try again.
  void loadIfNeeded();

 private:
  std::shared_ptr<const ui::Bitmap> image_;
  std::optional<foundation::URL> url_;
  imagekit::PixelBox box_;
  bool isFirstLoad_ = false;
  imagekit::ImageManager& manager_;
};

}  // namespace selka
