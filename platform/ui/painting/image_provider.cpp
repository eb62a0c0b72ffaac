/*
 * Turns the built-in image sources (a ready bitmap, encoded bytes in memory, a named asset) into
 * loads and into keys that ImageCache can compare. Each source can load in two ways: load() gives
 * one picture, while loadImage() gives a stream completer, which for bytes and assets runs on a
 * codec and so can play an animation. Failures travel inside the returned future rather than as
 * exceptions. equals and keyHash read the same fields, so equal providers hash alike.
 */
#include "platform/ui/painting/image_provider.hpp"

#include <typeinfo>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/number_text.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/services/asset_bundle.hpp"

namespace ui {

namespace {

// One process-wide slot; while it is empty, assets are read with readAsset.
AssetLoader& loaderSlot() {
  static AssetLoader l;
  return l;
}

// The shifts make order count: combine(1, 2) adds 2 + 64 to the constant, combine(2, 1) adds 1 +
// 128.
std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::string scaleSuffix(double scale) {
  return scale == 1.0 ? std::string() : ", scale: " + runtime::doubleToString(scale);
}

}  // namespace

// Hashes the dynamic type alone, so instances of a subclass that keeps this version collide and
// equals has to tell them apart.
std::size_t ImageProvider::keyHash() const { return typeid(*this).hash_code(); }

ImageStreamCompleterPtr ImageProvider::loadImage(const ImageDecoderCallback&) const {
  runtime::Future<BitmapPtr> image;
  try {
    image = load();
  } catch (...) {
    // A throwing load() becomes a failed future, so the caller still gets a completer that carries
    // the error.
    image = runtime::Future<BitmapPtr>::error(std::current_exception());
  }
  return std::make_shared<OneFrameImageStreamCompleter>(std::move(image), imageScale());
}

AssetLoader setAssetLoader(AssetLoader l) {
  auto old = std::move(loaderSlot());
  loaderSlot() = std::move(l);
  return old;
}

runtime::Future<BitmapPtr> BitmapImage::load() const {
  if (!bitmap_)
    return runtime::Future<BitmapPtr>::error(
        runtime::ArgumentError("BitmapImage without a bitmap"));
  return runtime::Future<BitmapPtr>::value(bitmap_);
}

bool BitmapImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const BitmapImage*>(&other);
  // Compares the pointer, not the pixels: two bitmaps with identical content are different keys.
  return o && o->bitmap_ == bitmap_ && o->scale_ == scale_;
}

std::size_t BitmapImage::keyHash() const {
  return combine(std::hash<const void*>()(bitmap_.get()), std::hash<double>()(scale_));
}

runtime::Future<BitmapPtr> MemoryImage::load() const {
  if (!bytes_)
    return runtime::Future<BitmapPtr>::error(runtime::ArgumentError("MemoryImage without bytes"));
  return decodeImageBytes(*bytes_);
}

ImageStreamCompleterPtr MemoryImage::loadImage(const ImageDecoderCallback& decode) const {
  if (!bytes_)
    return std::make_shared<MultiFrameImageStreamCompleter>(
        runtime::Future<CodecPtr>::error(runtime::ArgumentError("MemoryImage without bytes")),
        scale_);
  return std::make_shared<MultiFrameImageStreamCompleter>(decode(bytes_, {}), scale_);
}

bool MemoryImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const MemoryImage*>(&other);
  return o && o->bytes_ == bytes_ && o->scale_ == scale_;
}

std::size_t MemoryImage::keyHash() const {
  return combine(std::hash<const void*>()(bytes_.get()), std::hash<double>()(scale_));
}

std::string MemoryImage::describe() const {
  return "MemoryImage(" + std::to_string(bytes_ ? bytes_->size() : 0) + " bytes" +
         scaleSuffix(scale_) + ")";
}

runtime::Future<BitmapPtr> AssetImage::load() const {
  runtime::Future<std::vector<std::uint8_t>> bytes;
  try {
    // Calls a copy, so a loader that calls setAssetLoader does not destroy the function being run.
    AssetLoader loader = loaderSlot();
    bytes = loader ? loader(name_)
                   : runtime::Future<std::vector<std::uint8_t>>::value(readAsset(name_));
  } catch (...) {
    return runtime::Future<BitmapPtr>::error(std::current_exception());
  }
  return bytes.then([](const std::vector<std::uint8_t>& b) { return decodeImageBytes(b); });
}

ImageStreamCompleterPtr AssetImage::loadImage(const ImageDecoderCallback& decode) const {
  runtime::Future<std::vector<std::uint8_t>> bytes;
  try {
    AssetLoader loader = loaderSlot();
    bytes = loader ? loader(name_)
                   : runtime::Future<std::vector<std::uint8_t>>::value(readAsset(name_));
  } catch (...) {
    bytes = runtime::Future<std::vector<std::uint8_t>>::error(std::current_exception());
  }
  // decode is captured by value because the bytes may arrive after this call has returned.
  auto codec = bytes.then([decode](const std::vector<std::uint8_t>& b) {
    // The codec may read frames long after this callback, so it gets a shared copy of the bytes.
    return decode(std::make_shared<const std::vector<std::uint8_t>>(b), {});
  });
  return std::make_shared<MultiFrameImageStreamCompleter>(std::move(codec), scale_);
}

bool AssetImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const AssetImage*>(&other);
  // Compares by name, so separately built providers match; the installed loader is no part of the
  // key.
  return o && o->name_ == name_ && o->scale_ == scale_;
}

std::size_t AssetImage::keyHash() const {
  return combine(std::hash<std::string>()(name_), std::hash<double>()(scale_));
}

std::string AssetImage::describe() const {
  return "AssetImage(\"" + name_ + "\"" + scaleSuffix(scale_) + ")";
}

}  // namespace ui
