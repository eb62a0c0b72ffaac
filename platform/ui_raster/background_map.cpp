#include "platform/ui_raster/background_map.hpp"

#include <algorithm>
#include <cstring>

namespace ui::raster {

BackgroundMap::BackgroundMap(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_((width_ + kTileWidth - 1) / kTileWidth),
      rows_((height_ + kTileHeight - 1) / kTileHeight),
      known_(static_cast<std::size_t>(columns_) * rows_, 0) {}

void BackgroundMap::setPixel(std::uint32_t pixel) {
  if (pixel == pixel_) return;
  pixel_ = pixel;
  drewAnywhere();
}

void BackgroundMap::drewAnywhere() { std::fill(known_.begin(), known_.end(), 0); }

void BackgroundMap::drew(const Box& box) {
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, width_), y1 = std::min(box.y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int c0 = x0 / kTileWidth, c1 = (x1 - 1) / kTileWidth;
  for (int r = y0 / kTileHeight; r <= (y1 - 1) / kTileHeight; ++r)
    std::memset(row(r) + c0, 0, static_cast<std::size_t>(c1 - c0 + 1));
}

void BackgroundMap::clear(const Box& box, std::vector<Box>& parts) {
  parts.clear();
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, width_), y1 = std::min(box.y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int c0 = x0 / kTileWidth, c1 = (x1 - 1) / kTileWidth;
  // A run of unknown tiles in a band that spans the same columns as the last part, which ended
  // on the band above, makes that part taller: an unknown area is a few boxes, not one per band.
  std::size_t bandStart = 0;
  for (int r = y0 / kTileHeight; r <= (y1 - 1) / kTileHeight; ++r) {
    const int top = std::max(y0, r * kTileHeight), bottom = std::min(y1, (r + 1) * kTileHeight);
    const bool wholeRows =
        top == r * kTileHeight && bottom == std::min(height_, (r + 1) * kTileHeight);
    std::uint8_t* known = row(r);
    const std::size_t previousStart = bandStart, previousEnd = parts.size();
    bandStart = parts.size();
    std::size_t match = previousStart;
    for (int c = c0; c <= c1;) {
      if (known[c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end <= c1 && !known[end]) ++end;
      const Box part{std::max(x0, c * kTileWidth), top, std::min(x1, end * kTileWidth), bottom};
      while (match < previousEnd && parts[match].x0 < part.x0) ++match;
      if (match < previousEnd && parts[match].x0 == part.x0 && parts[match].x1 == part.x1 &&
          parts[match].y1 == top) {
        // Taller: moved to this band's list so the next band can grow it again.
        Box grown = parts[match];
        grown.y1 = bottom;
        parts[match].y1 = parts[match].y0;  // left empty, dropped below
        parts.push_back(grown);
      } else {
        parts.push_back(part);
      }
      c = end;
    }
    // Tiles the clear covers whole hold the background from now on.
    if (wholeRows) {
      const int first = x0 == c0 * kTileWidth ? c0 : c0 + 1;
      const int last = (x1 == std::min(width_, (c1 + 1) * kTileWidth)) ? c1 : c1 - 1;
      if (first <= last) std::memset(known + first, 1, static_cast<std::size_t>(last - first + 1));
    }
  }
  std::erase_if(parts, [](const Box& b) { return b.y0 >= b.y1; });
}

void BackgroundMap::join(const std::vector<Part>& parts) {
  if (parts.empty()) return;
  // The copies are of one background; one of another forgets them all.
  for (const Part& part : parts) {
    if (part.map->pixel_ != parts.front().map->pixel_ || part.map->known_.size() != known_.size())
      return drewAnywhere();
  }
  pixel_ = parts.front().map->pixel_;
  for (int r = 0; r < rows_; ++r) {
    const int top = r * kTileHeight, bottom = top + kTileHeight;
    const Part* owner = nullptr;
    int owners = 0;
    for (const Part& part : parts) {
      if (part.y0 < bottom && top < part.y1) {
        owner = &part;
        ++owners;
      }
    }
    std::uint8_t* known = row(r);
    if (owners == 1) {
      std::memcpy(known, owner->map->known_.data() + static_cast<std::size_t>(r) * columns_,
                  static_cast<std::size_t>(columns_));
      continue;
    }
    for (const Part& part : parts) {
      const std::uint8_t* theirs = part.map->known_.data() + static_cast<std::size_t>(r) * columns_;
      for (int c = 0; c < columns_; ++c) known[c] &= theirs[c];
    }
  }
}

}  // namespace ui::raster
