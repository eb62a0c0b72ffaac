#include "platform/ui/painting/bitmap.hpp"

#include <string>

#include "platform/runtime/errors.hpp"

namespace ui {

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  if (width <= 0 || height <= 0) throw runtime::ArgumentError("Bitmap dimensions must be positive");
  std::uint64_t expected =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
  if (rgba_.size() != expected)
    throw runtime::ArgumentError("Bitmap pixel buffer has the wrong size");
}

std::shared_ptr<const Bitmap> Bitmap::filled(int width, int height, std::uint32_t argb) {
  if (width <= 0 || height <= 0) throw runtime::ArgumentError("Bitmap dimensions must be positive");
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                               4u);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
    px[i + 1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
    px[i + 2] = static_cast<std::uint8_t>(argb & 0xFF);
    px[i + 3] = static_cast<std::uint8_t>((argb >> 24) & 0xFF);
  }
  return std::make_shared<Bitmap>(width, height, std::move(px));
}

std::uint32_t Bitmap::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw runtime::RangeError("pixel outside the bitmap");
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)) *
                  4u;
  return (static_cast<std::uint32_t>(rgba_[i + 3]) << 24) |
         (static_cast<std::uint32_t>(rgba_[i]) << 16) |
         (static_cast<std::uint32_t>(rgba_[i + 1]) << 8) | rgba_[i + 2];
}

}  // namespace ui
