#pragma once
// Image providers: where the pixels of an image come from. A provider is also its own cache key:
// the image cache loads once for all providers that are equal and shares the result.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/painting/image_stream.hpp"

namespace ui {

using BitmapPtr = std::shared_ptr<const Bitmap>;

// Makes the codec of a provider's encoded bytes, at the size getTargetSize chooses (an empty one:
// the picture's own). The image cache hands one to loadImage; a provider that wraps another
// (ResizeImage) hands on one that chooses the size.
using ImageDecoderCallback =
    std::function<runtime::Future<CodecPtr>(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                            const TargetImageSizeCallback& getTargetSize)>;

class ImageProvider {
 public:
  virtual ~ImageProvider() = default;
  // The first (or only) picture.
  virtual runtime::Future<BitmapPtr> load() const = 0;
  // The image as the cache keeps and widgets show it. The default is a one-frame stream of
  // load(); providers of encoded bytes answer a multi-frame stream of the codec that `decode`
  // makes of them, so that animations play and the size chosen for them holds.
  virtual ImageStreamCompleterPtr loadImage(const ImageDecoderCallback& decode) const;
  // Providers that would load the same image.
  virtual bool equals(const ImageProvider& other) const = 0;
  // Equal providers must give equal hashes. The default hashes the class alone, which is always
  // right but puts every provider of a class in one bucket.
  virtual std::size_t keyHash() const;
  // Device pixels per logical pixel of the loaded image (2: a picture made for a 2x screen shows
  // at half its pixel size).
  virtual double imageScale() const { return 1.0; }
  virtual std::string describe() const = 0;
};
using ImageProviderPtr = std::shared_ptr<const ImageProvider>;

// Reads one asset of the app's bundle by name.
using AssetLoader =
    std::function<runtime::Future<std::vector<std::uint8_t>>(const std::string& name)>;
// Returns the previous one. Left empty, assets are read from the asset folder
// (services/asset_bundle.hpp). The decoder of bytes is set with setImageDecoder (image_codec.hpp).
AssetLoader setAssetLoader(AssetLoader loader);

// An image already decoded.
class BitmapImage final : public ImageProvider {
 public:
  explicit BitmapImage(BitmapPtr bitmap, double scale = 1.0)
      : bitmap_(std::move(bitmap)), scale_(scale) {}
  runtime::Future<BitmapPtr> load() const override;
  bool equals(const ImageProvider& other) const override;
  std::size_t keyHash() const override;
  double imageScale() const override { return scale_; }
  std::string describe() const override { return "BitmapImage"; }

 private:
  BitmapPtr bitmap_;
  double scale_;
};

// Encoded bytes, decoded by the installed decoder. Equal when they hold the same buffer.
class MemoryImage final : public ImageProvider {
 public:
  explicit MemoryImage(std::shared_ptr<const std::vector<std::uint8_t>> bytes, double scale = 1.0)
      : bytes_(std::move(bytes)), scale_(scale) {}
  runtime::Future<BitmapPtr> load() const override;
  ImageStreamCompleterPtr loadImage(const ImageDecoderCallback& decode) const override;
  bool equals(const ImageProvider& other) const override;
  std::size_t keyHash() const override;
  double imageScale() const override { return scale_; }
  std::string describe() const override;

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  double scale_;
};

// An image of the app's asset bundle ("assets/images/x.png"), read by the installed loader and
// decoded. Equal when the names and scales are.
class AssetImage final : public ImageProvider {
 public:
  explicit AssetImage(std::string name, double scale = 1.0)
      : name_(std::move(name)), scale_(scale) {}
  const std::string& name() const { return name_; }
  runtime::Future<BitmapPtr> load() const override;
  ImageStreamCompleterPtr loadImage(const ImageDecoderCallback& decode) const override;
  bool equals(const ImageProvider& other) const override;
  std::size_t keyHash() const override;
  double imageScale() const override { return scale_; }
  std::string describe() const override;

 private:
  std::string name_;
  double scale_;
};

}  // namespace ui
