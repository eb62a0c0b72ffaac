#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"

namespace app {

using ImageBytes = std::vector<std::uint8_t>;

// A remote image, fetched by the host as encoded bytes. Its own cache key: equal when the class,
// the URL and the scale are equal.
class NMBNetworkImage {
 public:
  NMBNetworkImage(std::string url, double scale = 1.0) : url(std::move(url)), scale(scale) {}
  // Asks the host ("image.loadUrl"); a null reply fails with "Bad state: no image bytes".
  runtime::Future<ImageBytes> loadBytes() const;
  bool operator==(const NMBNetworkImage&) const = default;
  std::size_t hash() const;
  std::string toString() const;

  std::string url;
  double scale;
};

// An icon of the host application, by name.
class NMBLocalImage {
 public:
  NMBLocalImage(std::string imageName, double scale = 1.0)
      : imageName(std::move(imageName)), scale(scale) {}
  // Asks the host ("image.loadLocalImage"); a null reply fails with "Bad state: no image bytes".
  runtime::Future<ImageBytes> loadBytes() const;
  bool operator==(const NMBLocalImage&) const = default;
  std::size_t hash() const;
  std::string toString() const;

  std::string imageName;
  double scale;
};

class ImageLoader {
 public:
  static NMBNetworkImage load(const std::string& url, double scale = 1.0) { return {url, scale}; }
  static NMBLocalImage loadLocalImage(const std::string& imageName, double scale = 1.0) {
    return {imageName, scale};
  }
};

}  // namespace app
