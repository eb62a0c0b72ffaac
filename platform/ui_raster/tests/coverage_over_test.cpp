// Coverage composited by either implementation must leave the bytes pixman leaves, for every
// coverage value over every kind of pixel, in rows of any length; a shape's coverage filled with
// a colour, the bytes cairo's fill of the shape leaves.
#include "platform/ui_raster/coverage_over.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ui::raster::coverage_over_test {
namespace {

// Pixman's own masked OVER is the reference. For each colour and width it composites onto one copy
// of the start pixels, each implementation does the same onto another, and the words must be equal
// with no tolerance.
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
      // Row and column patterns use different periods: coverage repeats every three rows, the
      // pixel kind every two. Within 19 rows each coverage pattern therefore meets both
      // translucent and opaque pixels. In the first pattern x steps by 7, which is odd, so 256
      // columns pass through every byte value once.
      const std::size_t i = std::size_t(y) * kWidth + x;
      // Runs of none and of full coverage too, where blocks of eight are skipped or filled.
      coverage[i] = y % 3 == 0 ? std::uint8_t(x * 7 + y) : y % 3 == 1 ? (x / 8 % 2 ? 255 : 0) : 255;
      const std::uint32_t a = (x * 13 + y * 29) % 256;
      // Even rows keep each channel at or below alpha, as premultiplied pixels must: x = 1, y = 0
      // gives a = 13 and the pixel 0x0D06040D. On odd rows the shift by 8 leaves only 24 bits, so
      // the alpha of 0xFF is untouched.
      start[i] = y % 2 ? (0xFF000000 | (x * 2654435761u >> 8))
                       : (a << 24 | (a / 2) << 16 | (a / 3) << 8 | a);
    }
  for (const std::uint32_t color : colors) {
    // Widths 1 and 7 never fill a block of eight, 8 and 16 fill blocks exactly, 9 and 17 leave one
    // pixel over, and 256 takes in the whole ramp of coverage values.
    for (int width : {1, 7, 8, 9, 16, 17, 256}) {
      SCOPED_TRACE("colour " + std::to_string(color) + ", width " + std::to_string(width));
      std::vector<std::uint32_t> expected = start;
      // Pixman takes 16 bits a channel. Multiplying by 257 repeats the byte, so 0x80 becomes
      // 0x8080 and 0xFF becomes 0xFFFF, and the high byte is the original value again.
      pixman_color_t c{static_cast<std::uint16_t>((color >> 16 & 0xFF) * 257),
                       static_cast<std::uint16_t>((color >> 8 & 0xFF) * 257),
                       static_cast<std::uint16_t>((color & 0xFF) * 257),
                       static_cast<std::uint16_t>((color >> 24) * 257)};
      pixman_image_t* source = pixman_image_create_solid_fill(&c);
      // The image uses the vector's memory without copying or owning it, so the vector must
      // outlive the image. The stride is in bytes and must be a multiple of four, which 256 is.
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
        // Running AVX2 instructions on a processor without them would crash the test, so that pass
        // is left out there; the scalar one runs everywhere.
        if (which == CoverageOver::avx2 && !__builtin_cpu_supports("avx2")) continue;
        SCOPED_TRACE(which == CoverageOver::avx2 ? "avx2" : "scalar");
        std::vector<std::uint32_t> mine = start;
        coverageOver(color, coverage.data(), kWidth, mine.data(), kWidth * 4, width, kHeight,
                     which);
        // The whole buffer is compared, not just the first columns up to width: a write past the
        // end of a row shows up as a change to a pixel pixman left alone.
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

// A rounded box as a row draws it, in user units under a scale.
void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, a current point left on the context would be joined to the first arc.
  // Each later arc is joined to the one before by a straight line, which makes the right, bottom
  // and left sides; closing the path makes the top.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Cairo fills the same shape twice, in colour and as bare coverage. Filling that coverage with the
// colour must reproduce the first image, both written onto clear memory and blended over a
// background.
TEST(FilledCoverage, LeavesTheBytesOfCairosFill) {
  struct Case {
    const char* name;
    double scale, x, y, w, h, radius;
    cairo_antialias_t antialias;
    std::uint8_t red, green, blue, alpha;
  };
  const Case cases[] = {
      {"row box at 3", 3, 16, 8.333, 40, 40, 6, CAIRO_ANTIALIAS_DEFAULT, 0x3A, 0x7C, 0xC1, 255},
      {"row box at 2.625", 2.625, 16.2, 8.1, 40, 40, 6, CAIRO_ANTIALIAS_DEFAULT, 0xE0, 0x10, 0x44,
       255},
      {"pill", 3, 0.4, 0.7, 60.5, 21, 10.5, CAIRO_ANTIALIAS_DEFAULT, 0x20, 0x20, 0x20, 255},
      {"translucent", 2.625, 1.3, 2.9, 30, 12.25, 4, CAIRO_ANTIALIAS_DEFAULT, 0xFF, 0x80, 0x00,
       0x80},
      {"faint", 3, 0.1, 0.2, 9, 9, 4.5, CAIRO_ANTIALIAS_DEFAULT, 0x10, 0xF0, 0x70, 0x07},
      {"white", 3, 2.5, 0.5, 25, 14, 2, CAIRO_ANTIALIAS_DEFAULT, 255, 255, 255, 255},
      {"not anti-aliased", 2.625, 0.6, 1.1, 20, 20, 7, CAIRO_ANTIALIAS_NONE, 0x55, 0x66, 0x77,
       0xC0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The far edge is scaled to device pixels and rounded up, with two spare pixels that stay
    // uncovered. For the pill, (0.4 + 60.5) * 3 = 182.7 gives 183 + 2 = 185.
    const int width = static_cast<int>(std::ceil((c.x + c.w) * c.scale)) + 2;
    const int height = static_cast<int>(std::ceil((c.y + c.h) * c.scale)) + 2;
    // Both surfaces go through the same scale, path and antialias setting, so their edges agree.
    // An A8 surface stores only alpha, so opaque white leaves the coverage itself.
    auto fill = [&](cairo_surface_t* s, bool white) {
      cairo_t* cr = cairo_create(s);
      cairo_scale(cr, c.scale, c.scale);
      roundedBox(cr, c.x, c.y, c.w, c.h, c.radius);
      cairo_set_antialias(cr, c.antialias);
      if (white)
        cairo_set_source_rgb(cr, 1, 1, 1);
      else
        cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
      cairo_fill(cr);
      cairo_destroy(cr);
      cairo_surface_flush(s);
    };
    cairo_surface_t* filled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    fill(filled, false);
    cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    fill(coverage, true);
    // The colour as cairo sets a pixel to it.
    cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    {
      cairo_t* cr = cairo_create(one);
      // SOURCE replaces the pixel instead of blending, so the word read back is the premultiplied
      // colour with cairo's own rounding.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_flush(one);
    }
    std::uint32_t pixel;
    std::memcpy(&pixel, cairo_image_surface_get_data(one), 4);
    const int stride = cairo_image_surface_get_stride(filled);
    // Over a background of every alpha: cairo's fill composited by pixman.
    std::vector<std::uint32_t> background(std::size_t(width) * height);
    for (std::size_t i = 0; i < background.size(); ++i) {
      const std::uint32_t a = i % 3 ? 255 : (i * 37) % 256;
      // Taking the remainder by a + 1 keeps channels within alpha and avoids dividing by zero when
      // a is 0. For i = 3, a is 111 and the pixel is 0x6F211537.
      background[i] = a << 24 | ((i * 11) % (a + 1)) << 16 | ((i * 7) % (a + 1)) << 8 | (a / 2);
    }
    std::vector<std::uint32_t> over = background;
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, width, height,
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(filled)), stride);
    pixman_image_t* dest =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, over.data(), width * 4);
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, 0, 0, width,
                             height);
    pixman_image_unref(dest);
    pixman_image_unref(source);
    for (CoverageOver which : {CoverageOver::avx2, CoverageOver::scalar}) {
      if (which == CoverageOver::avx2 && !__builtin_cpu_supports("avx2")) continue;
      SCOPED_TRACE(which == CoverageOver::avx2 ? "avx2" : "scalar");
      // Written as it is over what was there: the fill onto clear memory.
      std::vector<std::uint32_t> written(std::size_t(width) * height, 0x5A5A5A5A);
      // The buffer starts as 0x5A5A5A5A, so pixels with zero coverage must be written as zero, not
      // skipped. The coverage has its own stride because cairo pads A8 rows.
      filledCoverage(pixel, cairo_image_surface_get_data(coverage),
                     cairo_image_surface_get_stride(coverage), written.data(), width * 4, width,
                     height, false, which);
      std::vector<std::uint32_t> blended = background;
      filledCoverage(pixel, cairo_image_surface_get_data(coverage),
                     cairo_image_surface_get_stride(coverage), blended.data(), width * 4, width,
                     height, true, which);
      int wrong = 0, wrongOver = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint32_t cairoPixel;
          std::memcpy(&cairoPixel,
                      cairo_image_surface_get_data(filled) + std::ptrdiff_t(y) * stride + x * 4, 4);
          wrong += written[std::size_t(y) * width + x] != cairoPixel;
          wrongOver += blended[std::size_t(y) * width + x] != over[std::size_t(y) * width + x];
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(wrongOver, 0);
    }
    cairo_surface_destroy(one);
    cairo_surface_destroy(coverage);
    cairo_surface_destroy(filled);
  }
}

}  // namespace
}  // namespace ui::raster::coverage_over_test
