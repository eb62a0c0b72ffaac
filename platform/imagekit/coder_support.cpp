#include "platform/imagekit/coder_support.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace imagekit::detail {

std::uint64_t pixelCap(const DecodeOptions& options) {
  return std::clamp<std::uint64_t>(options.maxPixels.value_or(kDefaultMaxPixels), 1,
                                   kMaxPixelsCeiling);
}

void checkPixels(std::string_view format, std::uint64_t width, std::uint64_t height,
                 std::uint64_t frames, std::uint64_t cap) {
  constexpr std::uint64_t maxSide = std::numeric_limits<int>::max();
  if (width == 0 || height == 0) {
    throw ImageError(
        ImageError::Kind::malformed,
        fmt::format("{} image declares an empty size ({} x {})", format, width, height));
  }
  if (width > maxSide || height > maxSide) {
    throw ImageError(ImageError::Kind::tooLarge,
                     fmt::format("{} image of {} x {} pixels exceeds the pixel cap of {}", format,
                                 width, height, cap));
  }
  // width * height < 2^62; dividing avoids the overflow of a further product with frames.
  const std::uint64_t pixels = width * height;
  if (pixels > cap) {
    throw ImageError(ImageError::Kind::tooLarge,
                     fmt::format("{} image of {} x {} pixels exceeds the pixel cap of {}", format,
                                 width, height, cap));
  }
  if (frames > 1 && frames > cap / pixels) {
    throw ImageError(ImageError::Kind::tooLarge,
                     fmt::format("{} animation of {} frames of {} x {} pixels exceeds the pixel "
                                 "cap of {}",
                                 format, frames, width, height, cap));
  }
}

void checkFrames(std::string_view format, std::uint64_t frames, const DecodeOptions& options) {
  if (frames > options.maxFrames) {
    throw ImageError(ImageError::Kind::tooLarge,
                     fmt::format("{} animation of {} frames exceeds the frame cap of {}", format,
                                 frames, options.maxFrames));
  }
}

double checkedQuality(double quality) {
  if (std::isnan(quality)) throw runtime::ArgumentError("compression quality is not a number");
  return std::clamp(quality, 0.0, 1.0);
}

std::chrono::microseconds milliseconds(double value) {
  if (!(value > 0)) return std::chrono::microseconds{0};
  // A day is far more than any frame shows; clamping keeps the conversion defined.
  constexpr double maxMilliseconds = 24.0 * 3600 * 1000;
  const double clamped = std::min(value, maxMilliseconds);
  return std::chrono::microseconds{static_cast<std::int64_t>(std::llround(clamped * 1000))};
}

}  // namespace imagekit::detail
