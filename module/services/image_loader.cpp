#include "module/services/image_loader.hpp"

#include <functional>
#include <typeinfo>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/number_text.hpp"

namespace app {
namespace {

runtime::Future<ImageBytes> askHost(const char* method, const char* key, const std::string& value) {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative(method, channels::Value::map({{key, value}}))
      .then([](const channels::Value& reply) -> ImageBytes {
        if (reply.isNull()) throw runtime::StateError("no image bytes");
        return reply.asBytes();
      });
}

std::size_t combine(const std::string& text, double scale) {
  return std::hash<std::string>()(text) * 31 + std::hash<double>()(scale);
}

runtime::Future<ui::BitmapPtr> decode(runtime::Future<ImageBytes> bytes) {
  return bytes.then([](const ImageBytes& encoded) {
    return ui::MemoryImage(std::make_shared<const ImageBytes>(encoded)).load();
  });
}

// The bytes as the toolkit plays them (every frame of an animation), decoded by the toolkit's
// decoder at the size it chooses: the size the picture is drawn at.
ui::ImageStreamCompleterPtr stream(runtime::Future<ImageBytes> bytes, double scale,
                                   const ui::ImageDecoderCallback& decode) {
  auto codec = bytes.then([decode](const ImageBytes& encoded) {
    return decode(std::make_shared<const ImageBytes>(encoded), {});
  });
  return std::make_shared<ui::MultiFrameImageStreamCompleter>(std::move(codec), scale);
}

}  // namespace

ui::ImageStreamCompleterPtr NMBNetworkImage::loadImage(
    const ui::ImageDecoderCallback& decode) const {
  return stream(loadBytes(), scale, decode);
}
ui::ImageStreamCompleterPtr NMBLocalImage::loadImage(const ui::ImageDecoderCallback& decode) const {
  return stream(loadBytes(), scale, decode);
}

runtime::Future<ui::BitmapPtr> NMBNetworkImage::load() const { return decode(loadBytes()); }
bool NMBNetworkImage::equals(const ui::ImageProvider& other) const {
  // Exactly this class: a local image with the same text is another image.
  return typeid(other) == typeid(NMBNetworkImage) &&
         *this == static_cast<const NMBNetworkImage&>(other);
}

runtime::Future<ui::BitmapPtr> NMBLocalImage::load() const { return decode(loadBytes()); }
bool NMBLocalImage::equals(const ui::ImageProvider& other) const {
  return typeid(other) == typeid(NMBLocalImage) &&
         *this == static_cast<const NMBLocalImage&>(other);
}

runtime::Future<ImageBytes> NMBNetworkImage::loadBytes() const {
  return askHost("image.loadUrl", "url", url);
}
std::size_t NMBNetworkImage::hash() const { return combine(url, scale); }
std::string NMBNetworkImage::toString() const {
  return "NMBNetworkImage(\"" + url + "\", scale: " + runtime::doubleToString(scale) + ")";
}

runtime::Future<ImageBytes> NMBLocalImage::loadBytes() const {
  return askHost("image.loadLocalImage", "imageName", imageName);
}
std::size_t NMBLocalImage::hash() const { return combine(imageName, scale); }
std::string NMBLocalImage::toString() const {
  return "NMBLocalImage(\"" + imageName + "\", scale: " + runtime::doubleToString(scale) + ")";
}

}  // namespace app
