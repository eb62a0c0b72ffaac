#pragma once
// Decoded pixels, rows top to bottom without padding, in one of two layouts: straight-alpha
// RGBA bytes, or the premultiplied words the raster draws from as they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

enum class PixelLayout {
  // 4 bytes a pixel in the order R, G, B, A; colour not multiplied by alpha.
  straightRgba,
  // One native-endian 32-bit word a pixel, 0xAARRGGBB, colour multiplied by alpha (rounded to
  // nearest): what a decoded picture is made into once, where it is decoded, so that drawing it
  // needs no conversion and no second copy.
  premultipliedArgb,
};

class Bitmap {
 public:
  // Straight RGBA. Throws ArgumentError when the pixel buffer does not hold width*height*4 bytes
  // or a dimension is not positive.
  Bitmap(int width, int height, std::vector<std::uint8_t> rgba);
  // Pixels in `layout`, the same checks.
  Bitmap(int width, int height, std::vector<std::uint8_t> pixels, PixelLayout layout);
  // A bitmap filled with one colour (0xAARRGGBB).
  static std::shared_ptr<const Bitmap> filled(int width, int height, std::uint32_t argb);
  // Straight RGBA pixels made premultiplied in their own buffer (no second copy); throws as the
  // constructor.
  static std::shared_ptr<const Bitmap> premultiplied(int width, int height,
                                                     std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelLayout layout() const { return layout_; }
  // Known to have no pixel with alpha below 255 (told for premultiplied bitmaps, which are
  // looked through when they are made; false where it is not known).
  bool isOpaque() const { return opaque_; }
  // The bytes, in layout().
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // 0xAARRGGBB of one pixel, not premultiplied; throws RangeError outside the bitmap. A
  // translucent pixel of a premultiplied bitmap reads as the straight colour nearest to it.
  std::uint32_t pixelAt(int x, int y) const;

 private:
  int width_;
  int height_;
  PixelLayout layout_;
  bool opaque_ = false;
  std::vector<std::uint8_t> pixels_;
};

// `count` straight RGBA pixels as premultiplied words (PixelLayout::premultipliedArgb); `out` may
// be `in`. True when every pixel was opaque.
bool premultiplyRgba(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

}  // namespace ui
