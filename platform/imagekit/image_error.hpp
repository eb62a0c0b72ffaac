#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/errors.hpp"

namespace imagekit {

// Why encoded data gave no image, or a bitmap gave no data. A FormatException, so callers that
// treat every undecodable input alike can catch that.
class ImageError : public runtime::FormatException {
 public:
  enum class Kind {
    unsupported,  // no coder for this data or format
    malformed,    // the data breaks its format's rules
    truncated,    // the data ends before the image does
    tooLarge,     // the declared size exceeds the pixel cap
    encodeFailed,
  };

  ImageError(Kind kind, std::string message) : FormatException(std::move(message)), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

}  // namespace imagekit
