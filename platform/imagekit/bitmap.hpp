#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imagekit {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// One frame of pixels: rows top to bottom, 4 bytes per pixel in the order R, G, B, A, with
// straight (not premultiplied) alpha, no padding between rows. Width and height are at least 1.
class Bitmap {
 public:
  // A transparent bitmap. Throws runtime::ArgumentError for a size below 1 or one whose byte
  // count does not fit in memory.
  Bitmap(int width, int height);
  // Takes pixels as described above; throws runtime::ArgumentError when their count does not
  // match the size.
  Bitmap(int width, int height, std::vector<std::uint8_t> pixels);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  std::size_t stride() const noexcept { return static_cast<std::size_t>(width_) * 4; }
  std::span<const std::uint8_t> pixels() const noexcept { return pixels_; }
  std::span<std::uint8_t> pixels() noexcept { return pixels_; }
  // Hands the pixel buffer over without a copy; the bitmap is left fit only to be destroyed or
  // assigned to.
  std::vector<std::uint8_t> takePixels() && noexcept { return std::move(pixels_); }
  std::span<const std::uint8_t> row(int y) const;
  std::span<std::uint8_t> row(int y);

  // Bounds-checked pixel access (runtime::RangeError outside the bitmap).
  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba colour);
  // Every pixel's alpha is 255.
  bool isOpaque() const noexcept;

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t offset(int x, int y) const;

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// Bytes of a width x height RGBA8 bitmap, or 0 when a side is below 1 or the count overflows.
std::size_t bitmapByteCount(std::uint64_t width, std::uint64_t height) noexcept;

}  // namespace imagekit
