// Coverage composited by either implementation must leave the bytes pixman leaves, for every
// coverage value over every kind of pixel, in rows of any length.
#include "platform/ui_raster/coverage_over.hpp"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui::raster::coverage_over_test {
namespace {

TEST(CoverageOver, LeavesPixmansBytes) {
  // Premultiplied colours: opaque, translucent, faint, white, black.
  const std::uint32_t colors[] = {0xFF2060A0, 0x80602010, 0x07070000, 0xFFFFFFFF,
                                  0xFF000000, 0xC0C0C0C0, 0x01000001};
  // Every coverage value under every row length up to past two blocks of eight, over pixels of
  // every alpha (premultiplied) and opaque ones.
  constexpr int kWidth = 256, kHeight = 19;
  std::vector<std::uint8_t> coverage(std::size_t(kWidth) * kHeight);
  std::vector<std::uint32_t> start(std::size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = std::size_t(y) * kWidth + x;
      // Runs of none and of full coverage too, where blocks of eight are skipped or filled.
      coverage[i] = y % 3 == 0 ? std::uint8_t(x * 7 + y) : y % 3 == 1 ? (x / 8 % 2 ? 255 : 0) : 255;
      const std::uint32_t a = (x * 13 + y * 29) % 256;
      start[i] = y % 2 ? (0xFF000000 | (x * 2654435761u >> 8))
                       : (a << 24 | (a / 2) << 16 | (a / 3) << 8 | a);
    }
  for (const std::uint32_t color : colors) {
    for (int width : {1, 7, 8, 9, 16, 17, 256}) {
      SCOPED_TRACE("colour " + std::to_string(color) + ", width " + std::to_string(width));
      std::vector<std::uint32_t> expected = start;
      pixman_color_t c{static_cast<std::uint16_t>((color >> 16 & 0xFF) * 257),
                       static_cast<std::uint16_t>((color >> 8 & 0xFF) * 257),
                       static_cast<std::uint16_t>((color & 0xFF) * 257),
                       static_cast<std::uint16_t>((color >> 24) * 257)};
      pixman_image_t* source = pixman_image_create_solid_fill(&c);
      pixman_image_t* mask = pixman_image_create_bits(
          PIXMAN_a8, kWidth, kHeight, reinterpret_cast<std::uint32_t*>(coverage.data()), kWidth);
      pixman_image_t* dest =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, expected.data(), kWidth * 4);
      pixman_image_composite32(PIXMAN_OP_OVER, source, mask, dest, 0, 0, 0, 0, 0, 0, width,
                               kHeight);
      pixman_image_unref(dest);
      pixman_image_unref(mask);
      pixman_image_unref(source);
      for (CoverageOver which : {CoverageOver::avx2, CoverageOver::scalar}) {
        if (which == CoverageOver::avx2 && !__builtin_cpu_supports("avx2")) continue;
        SCOPED_TRACE(which == CoverageOver::avx2 ? "avx2" : "scalar");
        std::vector<std::uint32_t> mine = start;
        coverageOver(color, coverage.data(), kWidth, mine.data(), kWidth * 4, width, kHeight,
                     which);
        for (std::size_t i = 0; i < mine.size(); ++i)
          if (mine[i] != expected[i]) {
            ADD_FAILURE() << "pixel " << i % kWidth << ", " << i / kWidth << ": " << std::hex
                          << mine[i] << " instead of " << expected[i] << " (coverage " << std::dec
                          << int(coverage[i]) << ")";
            break;
          }
      }
    }
  }
}

}  // namespace
}  // namespace ui::raster::coverage_over_test
