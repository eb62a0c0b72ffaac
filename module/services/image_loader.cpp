#include "module/services/image_loader.hpp"

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/number_text.hpp"

namespace app {
namespace {

// The host's bytes as the reply holds them: a copy of a channel value only counts on its
// contents, so a camera-sized cover is not held twice while it is decoded.
runtime::Future<std::shared_ptr<const ImageBytes>> askHost(const char* method, const char* key,
                                                           const std::string& value) {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative(method, channels::Value::map({{key, value}}))
      .then([](const channels::Value& reply) {
        if (reply.isNull()) throw runtime::StateError("no image bytes");
        auto held = std::make_shared<const channels::Value>(reply);
        const ImageBytes& bytes = held->asBytes();
        return std::shared_ptr<const ImageBytes>(std::move(held), &bytes);
      });
}

runtime::Future<ImageBytes> copied(runtime::Future<std::shared_ptr<const ImageBytes>> bytes) {
  return bytes.then([](const std::shared_ptr<const ImageBytes>& b) { return *b; });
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
// decoder at the size it chooses: the size the picture is drawn at. The host is asked at once,
// however many loads are outstanding; the toolkit's decoders bound what decoding holds.
ui::ImageStreamCompleterPtr stream(const char* method, const char* key, const std::string& value,
                                   double scale, const ui::ImageDecoderCallback& decode) {
  auto codec =
      askHost(method, key, value).then([decode](const std::shared_ptr<const ImageBytes>& b) {
        return decode(b, {});
      });
  return std::make_shared<ui::MultiFrameImageStreamCompleter>(std::move(codec), scale);
}

}  // namespace

ui::ImageStreamCompleterPtr NMBNetworkImage::loadImage(
    const ui::ImageDecoderCallback& decode) const {
  return stream("image.loadUrl", "url", url, scale, decode);
}
ui::ImageStreamCompleterPtr NMBLocalImage::loadImage(const ui::ImageDecoderCallback& decode) const {
  return stream("image.loadLocalImage", "imageName", imageName, scale, decode);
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
  return copied(askHost("image.loadUrl", "url", url));
}
std::size_t NMBNetworkImage::hash() const { return combine(url, scale); }
std::string NMBNetworkImage::toString() const {
  return "NMBNetworkImage(\"" + url + "\", scale: " + runtime::doubleToString(scale) + ")";
}

runtime::Future<ImageBytes> NMBLocalImage::loadBytes() const {
  return copied(askHost("image.loadLocalImage", "imageName", imageName));
}
std::size_t NMBLocalImage::hash() const { return combine(imageName, scale); }
std::string NMBLocalImage::toString() const {
  return "NMBLocalImage(\"" + imageName + "\", scale: " + runtime::doubleToString(scale) + ")";
}

}  // namespace app
