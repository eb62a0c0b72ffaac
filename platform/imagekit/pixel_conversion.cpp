/*
 * Converts pixels between straight RGBA bytes and premultiplied 32-bit words, rounding to nearest
 * in both directions, so a colour under partial alpha may not survive a round trip exactly.
 */
#include "platform/imagekit/pixel_conversion.hpp"

#include <algorithm>

#include "platform/runtime/errors.hpp"

namespace imagekit {

std::vector<std::uint32_t> toPremultipliedArgb32(const Bitmap& bitmap) {
  const auto pixels = bitmap.pixels();
  std::vector<std::uint32_t> words(pixels.size() / 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint8_t* p = pixels.data() + i * 4;
    const std::uint32_t a = p[3];
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. The result never
    // exceeds alpha, so it stays inside its byte of the word.
    const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    words[i] = a << 24 | scale(p[0]) << 16 | scale(p[1]) << 8 | scale(p[2]);
  }
  return words;
}

Bitmap fromPremultipliedArgb32(int width, int height, std::span<const std::uint32_t> words,
                               std::size_t strideWords) {
  Bitmap bitmap(width, height);
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  // The last row needs only w words, without stride padding: width 3, stride 4, height 2 takes 7.
  // Dividing avoids overflow in a stride times height product, and the size test comes first so
  // the subtraction cannot wrap.
  if (strideWords < w || words.size() < w || (words.size() - w) / strideWords < h - 1) {
    throw runtime::ArgumentError("too few pixel words for the bitmap size");
  }
  auto out = bitmap.pixels();
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t word = words[y * strideWords + x];
      const std::uint32_t a = word >> 24;
      // Zero alpha would divide by zero, so it yields 0. The cap handles colour above alpha, which
      // is not valid premultiplied data: 200 at alpha 100 would give 510.
      const auto unscale = [a](std::uint32_t c) {
        return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      std::uint8_t* p = out.data() + (y * w + x) * 4;
      p[0] = static_cast<std::uint8_t>(unscale((word >> 16) & 0xff));
      p[1] = static_cast<std::uint8_t>(unscale((word >> 8) & 0xff));
      p[2] = static_cast<std::uint8_t>(unscale(word & 0xff));
      p[3] = static_cast<std::uint8_t>(a);
    }
  }
  return bitmap;
}

}  // namespace imagekit
