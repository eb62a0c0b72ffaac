#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/painting/image_provider.hpp"

namespace app {

using ImageBytes = std::vector<std::uint8_t>;

// A remote image, fetched by the host as encoded bytes. Its own cache key: equal when the class,
// the URL and the scale are equal.
class NMBNetworkImage : public ui::ImageProvider {
 public:
  NMBNetworkImage(std::string url, double scale = 1.0) : url(std::move(url)), scale(scale) {}
  // Asks the host ("image.loadUrl"); a null reply fails with "Bad state: no image bytes".
  runtime::Future<ImageBytes> loadBytes() const;
  // The bytes decoded by the toolkit: the first picture at its own size, and (loadImage) every
  // frame as the toolkit plays it, at the size the toolkit's decoder chooses.
  runtime::Future<ui::BitmapPtr> load() const override;
  ui::ImageStreamCompleterPtr loadImage(const ui::ImageDecoderCallback& decode) const override;
  bool equals(const ui::ImageProvider& other) const override;
  std::string describe() const override { return toString(); }
  std::size_t keyHash() const override { return hash(); }
  double imageScale() const override { return scale; }
  bool operator==(const NMBNetworkImage& o) const { return url == o.url && scale == o.scale; }
  std::size_t hash() const;
  std::string toString() const;

  std::string url;
  double scale;
};

// An icon of the host application, by name.
class NMBLocalImage : public ui::ImageProvider {
 public:
  NMBLocalImage(std::string imageName, double scale = 1.0)
      : imageName(std::move(imageName)), scale(scale) {}
  // Asks the host ("image.loadLocalImage"); a null reply fails with "Bad state: no image bytes".
  runtime::Future<ImageBytes> loadBytes() const;
  runtime::Future<ui::BitmapPtr> load() const override;
  ui::ImageStreamCompleterPtr loadImage(const ui::ImageDecoderCallback& decode) const override;
  bool equals(const ui::ImageProvider& other) const override;
  std::string describe() const override { return toString(); }
  std::size_t keyHash() const override { return hash(); }
  double imageScale() const override { return scale; }
  bool operator==(const NMBLocalImage& o) const {
    return imageName == o.imageName && scale == o.scale;
  }
  std::size_t hash() const;
  std::string toString() const;

  std::string imageName;
  double scale;
};

class ImageLoader {
 public:
  static std::shared_ptr<const NMBNetworkImage> load(const std::string& url, double scale = 1.0) {
    return std::make_shared<NMBNetworkImage>(url, scale);
  }
  static std::shared_ptr<const NMBLocalImage> loadLocalImage(const std::string& imageName,
                                                             double scale = 1.0) {
    return std::make_shared<NMBLocalImage>(imageName, scale);
  }
};

}  // namespace app
