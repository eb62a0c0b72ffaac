#include "platform/ui/painting/image_codec.hpp"

#include <vector>

#include "platform/imagekit/image_coders_manager.hpp"

namespace ui {

std::shared_ptr<const Bitmap> decodeImage(std::span<const std::uint8_t> bytes) {
  imagekit::DecodeOptions options;
  // One picture is shown; the other frames of an animation would only cost memory.
  options.firstFrameOnly = true;
  imagekit::Image image = imagekit::ImageCodersManager::shared().decode(bytes, options);
  const imagekit::Bitmap& frame = image.bitmap();
  // Both sides keep straight-alpha RGBA rows without padding: the pixels copy as they are.
  auto pixels = frame.pixels();
  return std::make_shared<const Bitmap>(frame.width(), frame.height(),
                                        std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
}

}  // namespace ui
