#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/url.hpp"
#include "platform/imagekit/image.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/ui/foundation/change_notifier.hpp"

namespace selka {

// The loader of one web image view: starts from the shared cache and makes at most one attempt
// to fetch the image. Listeners hear when the image arrives. Lives on the main thread.
class ImageLoader : public ui::ChangeNotifier {
 public:
  // Looks the URL up in the shared cache; loads nothing yet. `manager` fetches (http(s) only,
  // time-out, size cap) and decodes; it must outlive the loader.
  explicit ImageLoader(std::optional<foundation::URL> url,
                       imagekit::ImageManager& manager = imagekit::ImageManager::shared());

  const std::shared_ptr<const imagekit::Image>& image() const { return image_; }
  const std::optional<foundation::URL>& url() const { return url_; }
  bool isFirstLoad() const { return isFirstLoad_; }

  // The one attempt, when there is a URL and no image yet: reads the resource (blocking the
  // calling thread until it has arrived or failed), decodes it and, when that gives an image,
  // publishes it and stores it in the shared cache. A failed read or decode leaves no image and
  // caches nothing; the loader does not try again.
  void loadIfNeeded();

 private:
  std::shared_ptr<const imagekit::Image> image_;
  std::optional<foundation::URL> url_;
  bool isFirstLoad_ = false;
  imagekit::ImageManager& manager_;
};

}  // namespace selka
