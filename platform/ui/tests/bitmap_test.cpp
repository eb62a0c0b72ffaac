// Bitmaps: the premultiplied form decoded pictures are kept in.
#include "platform/ui/painting/bitmap.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/runtime/errors.hpp"

namespace ui {
namespace {

std::uint32_t wordAt(const Bitmap& b, int x, int y) {
  std::uint32_t word;
  std::memcpy(&word, b.pixels().data() + (static_cast<std::size_t>(y) * b.width() + x) * 4, 4);
  return word;
}

// Each pixel becomes cairo's premultiplied word, whether its row is all opaque (red and blue
// swapped) or not (multiplied), and reads back as its straight colour: exactly where alpha is
// 255 or 0, the nearest straight colour where a translucent pixel lost precision.
TEST(Bitmap, PremultipliedPixelsHoldDrawableWordsAndReadBackStraight) {
  struct Case {
    const char* name;
    std::uint8_t r, g, b, a;
    std::uint32_t word, read;
  } cases[] = {
      {"opaque", 10, 20, 30, 255, 0xFF0A141Eu, 0xFF0A141Eu},
      {"clear keeps no colour", 10, 20, 30, 0, 0u, 0u},
      {"half", 255, 0, 128, 128, 0x80800040u, 0x80FF0080u},
      {"almost opaque", 7, 255, 1, 254, 0xFE07FE01u, 0xFE07FF01u},
      {"faint", 200, 100, 50, 3, 0x03020101u, 0x03AA5555u},
  };
  std::vector<std::uint8_t> mixed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto alone = Bitmap::premultiplied(1, 1, {c.r, c.g, c.b, c.a});
    EXPECT_EQ(alone->layout(), PixelLayout::premultipliedArgb);
    EXPECT_EQ(wordAt(*alone, 0, 0), c.word);
    EXPECT_EQ(alone->pixelAt(0, 0), c.read);
    mixed.insert(mixed.end(), {c.r, c.g, c.b, c.a});
  }
  // The same pixels in one row, under an opaque row: each row converted as it needs.
  const int width = static_cast<int>(std::size(cases));
  std::vector<std::uint8_t> rows(mixed.size(), 255);
  rows.insert(rows.end(), mixed.begin(), mixed.end());
  const auto both = Bitmap::premultiplied(width, 2, rows);
  EXPECT_FALSE(both->isOpaque());
  EXPECT_TRUE(
      Bitmap::premultiplied(width, 1, std::vector<std::uint8_t>(mixed.size(), 255))->isOpaque());
  // One translucent pixel in an opaque row.
  std::vector<std::uint8_t> almost(mixed.size(), 255);
  almost[almost.size() - 1] = 254;
  EXPECT_FALSE(Bitmap::premultiplied(width, 1, almost)->isOpaque());
  for (int x = 0; x < width; ++x) {
    SCOPED_TRACE(cases[x].name);
    EXPECT_EQ(wordAt(*both, x, 0), 0xFFFFFFFFu);
    EXPECT_EQ(wordAt(*both, x, 1), cases[x].word);
  }
  EXPECT_THROW(Bitmap::premultiplied(2, 2, std::vector<std::uint8_t>(12)), runtime::ArgumentError);
  EXPECT_THROW(both->pixelAt(width, 0), runtime::RangeError);
}

}  // namespace
}  // namespace ui
