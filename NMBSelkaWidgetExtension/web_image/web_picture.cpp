#include "NMBSelkaWidgetExtension/web_image/web_picture.hpp"

#include <map>
#include <mutex>
#include <string>

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/viewkit/image.hpp"

namespace selka {
namespace {

// The pictures some entry or view still holds, by URL and box: a second load of the same picture
// (the snapshot's poster, then the timeline's) shares the pixels instead of holding them twice.
class LivePictures {
 public:
  static LivePictures& shared() {
    // Never destroyed: loads may still complete while the process ends.
    static auto* instance = new LivePictures();
    return *instance;
  }

  WebPicture find(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = pictures_.find(key);
    if (it == pictures_.end()) return nullptr;
    auto picture = it->second.lock();
    if (!picture) pictures_.erase(it);
    return picture;
  }

  // The picture kept under the key: `picture`, or one that came in first.
  WebPicture keep(const std::string& key, WebPicture picture) {
    if (!picture) return picture;
    std::lock_guard lock(mutex_);
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = pictures_[key];
    if (auto earlier = slot.lock()) return earlier;
    slot = picture;
    return picture;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<const ui::Bitmap>> pictures_;
};

std::string pictureKey(std::string_view url, const imagekit::PixelBox& box) {
  return std::string(url) + " " + std::to_string(box.width) + "x" + std::to_string(box.height) +
         "/" + std::to_string(static_cast<int>(box.fit));
}

}  // namespace

WebPicture decodeWebPicture(const imagekit::ImageManager& manager,
                            const std::vector<std::uint8_t>& bytes, const imagekit::PixelBox& box,
                            std::string_view url) {
  std::string why;
  auto decoded = manager.decodeImageToBox(bytes, box, &why);
  if (!decoded) {
    runtime::debugPrint("web image " + std::string(url) + ": not shown: " + why);
    return nullptr;
  }
  auto frames = std::move(*decoded).takeFrames();
  return viewkit::Image::drawablePixels(std::move(frames.front().bitmap));
}

void loadWebPicture(imagekit::ImageManager& manager, std::optional<std::string_view> url,
                    imagekit::PixelBox box, std::function<void(WebPicture)> completion) {
  const auto main = foundation::DispatchQueue::main();
  // Keeps the main loop waiting for the answer that comes back to it.
  auto keepAlive = std::make_shared<foundation::DispatchQueue::KeepAlive>(main.keepAlive());
  auto done = std::make_shared<std::function<void(WebPicture)>>(std::move(completion));
  const std::string key = url ? pictureKey(*url, box) : std::string();
  if (url) {
    if (auto held = LivePictures::shared().find(key)) {
      main.async([done, held, keepAlive] {
        if (*done) (*done)(held);
        keepAlive->reset();
      });
      return;
    }
  }
  manager.downloader().download(
      url, [&manager, box, main, keepAlive, done, key,
            address = std::string(url.value_or(""))](imagekit::ImageDownloader::Result fetched) {
        WebPicture picture;
        if (auto* bytes = std::get_if<imagekit::ImageDownloader::Bytes>(&fetched);
            bytes != nullptr && *bytes) {
          picture = decodeWebPicture(manager, **bytes, box, address);
          // The bytes are let go before the entry is handed on.
          bytes->reset();
          picture = LivePictures::shared().keep(key, std::move(picture));
        }
        main.async([done, picture, keepAlive] {
          if (*done) (*done)(picture);
          keepAlive->reset();
        });
      });
}

}  // namespace selka
