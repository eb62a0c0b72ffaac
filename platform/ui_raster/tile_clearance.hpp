#pragma once
// Which tiles of a new raster's pixel memory were cleared to transparent (internal). A layer's
// raster is mostly empty (a row's box and two lines of text on a screen-wide strip): clearing
// only the tiles drawing reaches, just before it does, saves clearing the rest; whoever reads
// the raster takes the other tiles as transparent without reading them.
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui::raster {

class TileClearance {
 public:
  // The tiles of classifying a raster (see CairoCanvas's layer cache).
  static constexpr int kTileWidth = 32, kTileHeight = 8;
  // Device pixels, right and bottom edges excluded.
  struct Box {
    int x0, y0, x1, y1;
  };

  // For target, an ARGB32 image surface whose memory holds anything; nothing is cleared yet.
  // Memory known to be zero (fresh from the system) is only marked as drawing reaches it.
  explicit TileClearance(cairo_surface_t* target, bool zeroed = false);

  // Clears the tiles box reaches that are not cleared yet.
  void clear(const Box& box);
  // The tiles within box are about to be set whole (an opaque fill): they need no clearing.
  void willCover(const Box& box);
  void clearAll();
  bool cleared(int column, int row) const {
    return done_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                 static_cast<std::size_t>(column)] != 0;
  }
  bool allCleared() const { return remaining_ == 0; }

 private:
  cairo_surface_t* target_;
  int width_, height_, columns_, rows_;
  bool zeroed_;
  std::size_t remaining_;
  std::vector<std::uint8_t> done_;  // per tile, row by row
};

}  // namespace ui::raster
