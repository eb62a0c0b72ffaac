/*
 * Holds the limits and conversions the coders share, and the sink that gathers rows into an image.
 * Sizes are computed with product() and sum(), which saturate instead of wrapping, and then
 * compared by the check functions with caps taken from the decode options. sendRows() feeds an
 * already decoded bitmap to a sink: memory check first, then begin(), then the rows from top to
 * bottom. BitmapRowSink depends on that order, since begin() creates the bitmap that addRow()
 * fills and image() moves out.
 */
#include "platform/imagekit/coder_support.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/imagekit/image_orientation.hpp"

namespace imagekit::detail {

// A cap of 0 is raised to 1, and one above the ceiling is lowered to it.
std::uint64_t pixelCap(const DecodeOptions& options) {
  return std::clamp<std::uint64_t>(options.maxPixels.value_or(kDefaultMaxPixels), 1,
                                   kMaxPixelsCeiling);
}

std::uint64_t memoryCap(const DecodeOptions& options) {
  // An explicit ceiling replaces the derived one altogether; 0 becomes 1.
  if (options.maxMemory) return std::max<std::uint64_t>(*options.maxMemory, 1);
  return sum(product(pixelCap(options), kDefaultBytesPerCapPixel), kDefaultMemoryAllowance);
}

std::uint64_t product(std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // Zeros leave first, as b and c are divisors below.
  if (a == 0 || b == 0 || c == 0) return 0;
  // True exactly when a * b would overflow. For a = 2^40 and b = 2^30, most / b is 2^34 - 1, so
  // the result saturates.
  if (a > most / b) return most;
  const std::uint64_t ab = a * b;
  return ab > most / c ? most : ab * c;
}

// Comparing with the room left above b avoids an addition that could wrap.
std::uint64_t sum(std::uint64_t a, std::uint64_t b) noexcept {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

void checkMemory(std::string_view format, std::uint64_t width, std::uint64_t height,
                 std::uint64_t bytes, const DecodeOptions& options) {
  const std::uint64_t cap = memoryCap(options);
  // A need equal to the ceiling still passes.
  if (bytes <= cap) return;
  constexpr double mb = 1024.0 * 1024.0;
  throw ImageError(ImageError::Kind::tooLarge,
                   fmt::format("{} image of {} x {} pixels needs {:.1f} MB to decode, more than "
                               "the memory ceiling of {:.1f} MB",
                               format, width, height, static_cast<double>(bytes) / mb,
                               static_cast<double>(cap) / mb));
}

void checkPixels(std::string_view format, std::uint64_t width, std::uint64_t height,
                 std::uint64_t frames, std::uint64_t cap) {
  constexpr std::uint64_t maxSide = std::numeric_limits<int>::max();
  // The order of the checks matters: sides of 0 go first because the pixel count is a divisor
  // later, and oversized sides go before the multiplication.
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
  // With a cap of 1000 and 300 pixels a frame, cap / pixels is 3: three frames (900) pass and a
  // fourth (1200) is refused. A single frame was settled by the check above.
  if (frames > 1 && frames > cap / pixels) {
    throw ImageError(ImageError::Kind::tooLarge,
                     fmt::format("{} animation of {} frames of {} x {} pixels exceeds the pixel "
                                 "cap of {}",
                                 format, frames, width, height, cap));
  }
}

std::uint64_t BitmapRowSink::memoryFor(const RowLayout& layout) const {
  // Turning holds the original and the upright copy at once, hence 8 bytes a pixel: 100 x 50
  // pixels count 40000 bytes turned, 20000 otherwise.
  const bool turns = applyOrientation_ && layout.orientation != ImageOrientation::up;
  return product(static_cast<std::uint64_t>(layout.width),
                 static_cast<std::uint64_t>(layout.height), turns ? 8 : 4);
}

void BitmapRowSink::begin(const RowLayout& layout) {
  layout_ = layout;
  bitmap_.emplace(layout.width, layout.height);
  next_ = 0;
}

void BitmapRowSink::addRow(std::span<const std::uint8_t> row) {
  // Rows before begin() or past the bottom are dropped without an error.
  if (!bitmap_ || next_ >= bitmap_->height()) return;
  const auto target = bitmap_->row(next_++);
  if (row.size() < target.size()) {
    throw runtime::ArgumentError("a row is shorter than the picture's width");
  }
  // Copies the picture's width only; further bytes of a longer row are ignored.
  std::copy_n(row.begin(), target.size(), target.begin());
}

Image BitmapRowSink::image() && {
  if (!bitmap_) throw ImageError(ImageError::Kind::malformed, "the picture gave no rows");
  Bitmap bitmap = std::move(*bitmap_);
  // A moved-from optional still holds a value; the reset makes a second call throw instead of
  // using an emptied bitmap.
  bitmap_.reset();
  std::vector<ImageFrame> frames;
  // Turned pixels go into an image without an orientation, so that it is not applied twice; the
  // other branch passes the orientation on with the unturned pixels.
  if (applyOrientation_ && layout_.orientation != ImageOrientation::up) {
    frames.push_back({applyOrientation(bitmap, layout_.orientation), {}});
    Image image(layout_.format, std::move(frames));
    image.setHasAlphaChannel(layout_.alpha);
    return image;
  }
  frames.push_back({std::move(bitmap), {}});
  Image image(layout_.format, std::move(frames), 0, layout_.orientation);
  image.setHasAlphaChannel(layout_.alpha);
  return image;
}

void sendRows(std::string_view format, const Bitmap& bitmap, const RowLayout& layout,
              const DecodeOptions& options, RowSink& sink) {
  // The bitmap stays in memory while the sink fills, so both are counted, and before begin() can
  // allocate.
  checkMemory(format, static_cast<std::uint64_t>(bitmap.width()),
              static_cast<std::uint64_t>(bitmap.height()),
              sum(bitmap.pixels().size(), sink.memoryFor(layout)), options);
  sink.begin(layout);
  for (int y = 0; y < bitmap.height(); ++y) sink.addRow(bitmap.row(y));
}

void checkFrames(std::string_view format, std::uint64_t frames, const DecodeOptions& options) {
  if (frames > options.maxFrames) {
    throw ImageError(ImageError::Kind::tooLarge,
                     fmt::format("{} animation of {} frames exceeds the frame cap of {}", format,
                                 frames, options.maxFrames));
  }
}

double checkedQuality(double quality) {
  // std::clamp would let NaN through, as its comparisons with NaN are false.
  if (std::isnan(quality)) throw runtime::ArgumentError("compression quality is not a number");
  return std::clamp(quality, 0.0, 1.0);
}

std::chrono::microseconds milliseconds(double value) {
  // The negated test catches NaN along with zero and negative values.
  if (!(value > 0)) return std::chrono::microseconds{0};
  // A day is far more than any frame shows; clamping keeps the conversion defined.
  constexpr double maxMilliseconds = 24.0 * 3600 * 1000;
  // Infinity is cut to a day as well. A value of 1.5 gives 1500 microseconds.
  const double clamped = std::min(value, maxMilliseconds);
  return std::chrono::microseconds{static_cast<std::int64_t>(std::llround(clamped * 1000))};
}

}  // namespace imagekit::detail
