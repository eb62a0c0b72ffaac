/*
 * Zeroes a Cairo image surface piece by piece, keeping one byte per tile in done_ and the number
 * of unmarked tiles in remaining_. Both clear and willCover turn bytes from 0 to 1 and lower the
 * count by as many, so the count is zero exactly when all tiles are marked. A tile must be cleared
 * before anything is drawn in it, as the memset would wipe the drawing.
 */
#include "platform/ui_raster/tile_clearance.hpp"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace ui::raster {

// Sizes round up: a width of 100 gives (100 + 31) / 32 = 4 columns, the last 4 pixels wide.
// remaining_ is declared before done_, so it is ready to size it.
TileClearance::TileClearance(cairo_surface_t* target, bool zeroed)
    : target_(target),
      width_(cairo_image_surface_get_width(target)),
      height_(cairo_image_surface_get_height(target)),
      columns_((width_ + kTileWidth - 1) / kTileWidth),
      rows_((height_ + kTileHeight - 1) / kTileHeight),
      zeroed_(zeroed),
      remaining_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)),
      done_(remaining_, 0) {}

void TileClearance::clear(const Box& box) {
  if (remaining_ == 0) return;
  const int c0 = std::max(box.x0, 0) / kTileWidth, r0 = std::max(box.y0, 0) / kTileHeight;
  const int c1 = (std::min(box.x1, width_) + kTileWidth - 1) / kTileWidth,
            r1 = (std::min(box.y1, height_) + kTileHeight - 1) / kTileHeight;
  if (c0 >= c1 || r0 >= r1) return;
  unsigned char* data = cairo_image_surface_get_data(target_);
  const int stride = cairo_image_surface_get_stride(target_);
  for (int r = r0; r < r1; ++r) {
    std::uint8_t* row =
        done_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
    // Runs of tiles not cleared yet, one memset per pixel row of each.
    for (int c = c0; c < c1;) {
      if (row[c]) {
        ++c;
        continue;
      }
      // Neighbouring unmarked tiles are marked and joined into one run, so each pixel row needs a
      // single memset.
      int end = c;
      while (end < c1 && !row[end]) row[end++] = 1;
      remaining_ -= static_cast<std::size_t>(end - c);
      if (zeroed_) {
        c = end;
        continue;
      }
      const int x0 = c * kTileWidth, x1 = std::min(end * kTileWidth, width_);
      const int y1 = std::min((r + 1) * kTileHeight, height_);
      for (int y = r * kTileHeight; y < y1; ++y)
        std::memset(data + static_cast<std::ptrdiff_t>(y) * stride + x0 * 4, 0,
                    static_cast<std::size_t>(x1 - x0) * 4);
      c = end;
    }
  }
}

void TileClearance::clearAll() { clear({0, 0, width_, height_}); }

// Rounds inward, where clear rounds outward: on a width of 200, x from 10 to 100 marks columns 1
// and 2 only, since columns 0 and 3 are partly uncovered and still need clearing.
void TileClearance::willCover(const Box& box) {
  // Only tiles wholly inside (a tile at the surface's edge ends there).
  const int c0 = (std::max(box.x0, 0) + kTileWidth - 1) / kTileWidth,
            r0 = (std::max(box.y0, 0) + kTileHeight - 1) / kTileHeight;
  const int x1 = std::min(box.x1, width_), y1 = std::min(box.y1, height_);
  const int c1 = x1 == width_ ? columns_ : x1 / kTileWidth,
            r1 = y1 == height_ ? rows_ : y1 / kTileHeight;
  for (int r = r0; r < r1; ++r) {
    std::uint8_t* row =
        done_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
    for (int c = c0; c < c1; ++c) {
      if (row[c]) continue;
      row[c] = 1;
      --remaining_;
    }
  }
}

}  // namespace ui::raster
