#include "NMBSelkaWidgetExtension/web_image/web_picture.hpp"

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/viewkit/image.hpp"

namespace selka {

WebPicture decodeWebPicture(const imagekit::ImageManager& manager,
                            const std::vector<std::uint8_t>& bytes, const imagekit::PixelBox& box) {
  auto decoded = manager.decodeImageToBox(bytes, box);
  if (!decoded) return nullptr;
  auto frames = std::move(*decoded).takeFrames();
  return viewkit::Image::drawablePixels(std::move(frames.front().bitmap));
}

void loadWebPicture(imagekit::ImageManager& manager, std::optional<std::string_view> url,
                    imagekit::PixelBox box, std::function<void(WebPicture)> completion) {
  const auto main = foundation::DispatchQueue::main();
  // Keeps the main loop waiting for the answer that comes back to it.
  auto keepAlive = std::make_shared<foundation::DispatchQueue::KeepAlive>(main.keepAlive());
  auto done = std::make_shared<std::function<void(WebPicture)>>(std::move(completion));
  manager.downloader().download(
      url, [&manager, box, main, keepAlive, done](imagekit::ImageDownloader::Result fetched) {
        WebPicture picture;
        if (const auto* bytes = std::get_if<imagekit::ImageDownloader::Bytes>(&fetched);
            bytes != nullptr && *bytes) {
          picture = decodeWebPicture(manager, **bytes, box);
        }
        main.async([done, picture, keepAlive] {
          if (*done) (*done)(picture);
          keepAlive->reset();
        });
      });
}

}  // namespace selka
