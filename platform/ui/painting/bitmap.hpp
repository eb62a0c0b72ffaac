#pragma once
// Decoded pixels: 8-bit RGBA, not premultiplied, rows top to bottom without padding.
#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class Bitmap {
 public:
  // Throws ArgumentError when the pixel buffer does not hold width*height*4 bytes or a
  // dimension is not positive.
  Bitmap(int width, int height, std::vector<std::uint8_t> rgba);
  // A bitmap filled with one colour (0xAARRGGBB).
  static std::shared_ptr<const Bitmap> filled(int width, int height, std::uint32_t argb);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return rgba_; }
  // 0xAARRGGBB of one pixel; throws RangeError outside the bitmap.
  std::uint32_t pixelAt(int x, int y) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace ui
