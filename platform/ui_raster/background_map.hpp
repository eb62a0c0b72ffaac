#pragma once
// Which tiles of a frame's pixels are known to hold nothing but the background, so that clearing
// a frame to the background can leave them as they are. A tile is known only once a clear covered
// it whole; anything drawn on it makes it unknown again.
#include <cstdint>
#include <vector>

namespace ui::raster {

class BackgroundMap {
 public:
  // Device pixels of the tiles.
  static constexpr int kTileWidth = 32, kTileHeight = 8;
  struct Box {
    int x0, y0, x1, y1;
  };

  // For a surface of width x height pixels; nothing is known yet.
  BackgroundMap(int width, int height);

  // The background's pixel (premultiplied ARGB) the known tiles hold; another one forgets them.
  void setPixel(std::uint32_t pixel);
  std::uint32_t pixel() const { return pixel_; }
  // Something was drawn within box, or anywhere.
  void drew(const Box& box);
  void drewAnywhere();
  // Clearing box to the background: the parts that still need it, as boxes; the tiles it
  // covers whole are known from then on.
  void clear(const Box& box, std::vector<Box>& parts);

  // A copy of this map that drawing used while it drew only in rows y0 to y1 of the surface
  // (bottom row excluded).
  struct Part {
    const BackgroundMap* map;
    int y0, y1;
  };
  // Takes what parts drawn side by side know: the tiles of a part's rows (those of no other
  // part) as its copy knows them, every other tile only where all copies still know it.
  void join(const std::vector<Part>& parts);

 private:
  std::uint8_t* row(int r) { return known_.data() + static_cast<std::size_t>(r) * columns_; }

  int width_, height_, columns_, rows_;
  std::uint32_t pixel_ = 0;
  std::vector<std::uint8_t> known_;  // per tile, row by row: 1 when it holds the background
};

}  // namespace ui::raster
