#pragma once

#include <string>

#include "platform/runtime/errors.hpp"

namespace imagekit {

// Why a load of an image from a URL gave no image.
class ImageLoadError : public runtime::Error {
 public:
  enum class Kind {
    invalidURL,         // none given, or not a URL
    unsupportedScheme,  // only http and https are fetched
    network,            // the transfer failed (time-out, refused, cancelled ...)
    badStatus,          // the reply's status is not 200-299
    tooLarge,           // the reply passed the size cap
    decode,             // the bytes are no image the coders read (or pass the pixel cap)
  };

  ImageLoadError(Kind kind, std::string message)
      : runtime::Error(std::move(message)), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }
  std::string typeName() const override { return "ImageLoadError"; }
  std::string toString() const override { return "ImageLoadError: " + message(); }

 private:
  Kind kind_;
};

}  // namespace imagekit
