/*
 * Keeps RGBA pixels, four bytes each, row after row in one buffer. Construction ensures that the
 * buffer's length matches the width and height, and row and pixel access then relies on that
 * match: offset() checks coordinates against the sides, not against the buffer.
 */
#include "platform/imagekit/bitmap.hpp"

#include <limits>
#include <string>

#include "platform/runtime/errors.hpp"

namespace imagekit {

// Zero means the size is unusable; a valid bitmap takes at least 4 bytes, so the two cannot be
// confused.
std::size_t bitmapByteCount(std::uint64_t width, std::uint64_t height) noexcept {
  constexpr std::uint64_t maxSide = std::numeric_limits<int>::max();
  if (width < 1 || height < 1 || width > maxSide || height > maxSide) return 0;
  // Both sides are below 2^31, so the product fits in 62 bits and times 4 in 64.
  const std::uint64_t bytes = width * height * 4;
  // The first test matters where size_t is narrower than 64 bits; the second keeps pointer
  // differences within the buffer representable. Two sides of 2147483647 pass the check above but
  // fail here.
  if (bytes > std::numeric_limits<std::size_t>::max() ||
      bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    return 0;
  }
  return static_cast<std::size_t>(bytes);
}

namespace {

std::size_t checkedByteCount(int width, int height) {
  // Has to precede the casts below, which would turn -1 into a huge unsigned number and yield the
  // wrong message.
  if (width < 1 || height < 1) {
    throw runtime::ArgumentError("bitmap size " + std::to_string(width) + " x " +
                                 std::to_string(height) + " is not positive");
  }
  const std::size_t bytes =
      bitmapByteCount(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  if (bytes == 0) throw runtime::ArgumentError("bitmap size does not fit in memory");
  return bytes;
}

}  // namespace

// The size is checked before the vector allocates, so a bad one throws first. The zero fill makes
// each pixel transparent black.
Bitmap::Bitmap(int width, int height)
    : width_(width), height_(height), pixels_(checkedByteCount(width, height), 0) {}

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // Looks at the member because the parameter has been moved from. A buffer that is too long is
  // refused just like one that is too short.
  if (pixels_.size() != checkedByteCount(width, height)) {
    throw runtime::ArgumentError("bitmap of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " needs " +
                                 std::to_string(checkedByteCount(width, height)) + " bytes, got " +
                                 std::to_string(pixels_.size()));
  }
}

std::size_t Bitmap::offset(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw runtime::RangeError("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") is outside the bitmap of " + std::to_string(width_) + " x " +
                              std::to_string(height_));
  }
  // Widened before multiplying, so large bitmaps do not overflow int. With a stride of 40 bytes,
  // pixel (2, 1) starts at 40 + 8 = 48.
  return static_cast<std::size_t>(y) * stride() + static_cast<std::size_t>(x) * 4;
}

std::span<const std::uint8_t> Bitmap::row(int y) const {
  // offset(0, y) also does the range check: subspan itself has undefined behaviour when out of
  // range.
  return std::span<const std::uint8_t>(pixels_).subspan(offset(0, y), stride());
}

std::span<std::uint8_t> Bitmap::row(int y) {
  return std::span<std::uint8_t>(pixels_).subspan(offset(0, y), stride());
}

Rgba Bitmap::pixel(int x, int y) const {
  const std::size_t at = offset(x, y);
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Bitmap::setPixel(int x, int y, Rgba colour) {
  const std::size_t at = offset(x, y);
  pixels_[at] = colour.r;
  pixels_[at + 1] = colour.g;
  pixels_[at + 2] = colour.b;
  pixels_[at + 3] = colour.a;
}

bool Bitmap::isOpaque() const noexcept {
  // Index 3 is the first pixel's alpha and each step of 4 lands on the next one; the first value
  // below 255 settles the answer.
  for (std::size_t at = 3; at < pixels_.size(); at += 4) {
    if (pixels_[at] != 255) return false;
  }
  return true;
}

}  // namespace imagekit
