/*
 * Holds decoded pixels and converts straight RGBA bytes into premultiplied ARGB words. The public
 * constructors and both factories end in the same size check, so a finished bitmap has exactly
 * four bytes for each pixel. premultiplied() converts the caller's buffer in place, row by row,
 * through premultiplyRgba, and records whether every row was opaque. pixelAt() undoes the
 * multiplication, so callers read straight colour from either layout.
 */
#include "platform/ui/painting/bitmap.hpp"

#include <bit>
#include <cstring>
#include <string>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {

void checkSize(int width, int height, std::size_t bytes) {
  if (width <= 0 || height <= 0) throw runtime::ArgumentError("Bitmap dimensions must be positive");
  // The product is taken in 64 bits because two large ints would overflow; even the greatest int
  // dimensions times 4 stay below 2^64. A 2 by 3 bitmap needs 24 bytes.
  std::uint64_t expected =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
  if (bytes != expected) throw runtime::ArgumentError("Bitmap pixel buffer has the wrong size");
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> rgba)
    : Bitmap(width, height, std::move(rgba), PixelLayout::straightRgba) {}

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> pixels, PixelLayout layout)
    : width_(width), height_(height), layout_(layout), pixels_(std::move(pixels)) {
  // The size is read from pixels_, since the parameter has already been moved from.
  checkSize(width, height, pixels_.size());
}

std::shared_ptr<const Bitmap> Bitmap::filled(int width, int height, std::uint32_t argb) {
  // Checked before allocating: a negative dimension cast to size_t would ask for an enormous
  // buffer.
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

std::shared_ptr<const Bitmap> Bitmap::premultiplied(int width, int height,
                                                    std::vector<std::uint8_t> rgba) {
  checkSize(width, height, rgba.size());
  // A row at a time, so the pass that looks for translucency and the one that converts read
  // memory still in cache.
  const auto w = static_cast<std::size_t>(width);
  bool opaque = true;
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    std::uint8_t* row = rgba.data() + y * w * 4u;
    // The call stands on the right of &=, which does not short-circuit, so rows after a
    // translucent one are still converted.
    opaque &= premultiplyRgba(row, row, w);
  }
  auto made =
      std::make_shared<Bitmap>(width, height, std::move(rgba), PixelLayout::premultipliedArgb);
  // Set while the object is still reachable as non-const; callers receive it as const.
  made->opaque_ = opaque;
  return made;
}

std::uint32_t Bitmap::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw runtime::RangeError("pixel outside the bitmap");
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)) *
                  4u;
  if (layout_ == PixelLayout::premultipliedArgb) {
    std::uint32_t word;
    std::memcpy(&word, pixels_.data() + i, 4);
    const std::uint32_t a = word >> 24;
    // Alpha 0 keeps no colour and would divide by zero below; at 255 the word is already straight.
    if (a == 255 || a == 0) return a == 0 ? 0 : word;
    // Adding a / 2 rounds to nearest. The round trip can lose a step: 200 at alpha 128 is stored
    // as 100 and reads back as 199.
    auto straight = [a](std::uint32_t v) { return (v * 255 + a / 2) / a; };
    return (a << 24) | (straight((word >> 16) & 0xFF) << 16) | (straight((word >> 8) & 0xFF) << 8) |
           straight(word & 0xFF);
  }
  return (static_cast<std::uint32_t>(pixels_[i + 3]) << 24) |
         (static_cast<std::uint32_t>(pixels_[i]) << 16) |
         (static_cast<std::uint32_t>(pixels_[i + 1]) << 8) | pixels_[i + 2];
}

// An opaque row (every pixel of most pictures, a photo's) only has its red and blue bytes
// swapped, a word at a time, without a multiply per pixel. Alpha is looked at first, so that
// the row may be converted in place.
bool premultiplyRgba(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    // The top byte survives the ANDs only if every alpha is 255; the zero low bits drop the
    // colours. An empty row therefore counts as opaque.
    std::uint32_t alphas = 0xFF000000u;
    for (std::size_t x = 0; x < count; ++x) {
      std::uint32_t rgba;  // red in the low byte
      std::memcpy(&rgba, in + x * 4, 4);
      alphas &= rgba;
    }
    if (alphas == 0xFF000000u) {
      for (std::size_t x = 0; x < count; ++x) {
        std::uint32_t rgba;
        std::memcpy(&rgba, in + x * 4, 4);
        // Green and alpha stay put while red and blue change places: bytes 11 22 33 FF load as
        // 0xFF332211 and become 0xFF112233.
        const std::uint32_t argb =
            (rgba & 0xFF00FF00u) | ((rgba >> 16) & 0xFFu) | ((rgba & 0xFFu) << 16);
        std::memcpy(out + x * 4, &argb, 4);
      }
      return true;
    }
  }
  bool opaque = true;
  for (std::size_t x = 0; x < count; ++x, in += 4, out += 4) {
    const std::uint32_t a = in[3];
    opaque &= a == 255;
    auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    // The whole word is computed before it is written, which keeps in-place conversion correct.
    const std::uint32_t value = (a << 24) | (pm(in[0]) << 16) | (pm(in[1]) << 8) | pm(in[2]);
    std::memcpy(out, &value, 4);
  }
  return opaque;
}

}  // namespace ui
