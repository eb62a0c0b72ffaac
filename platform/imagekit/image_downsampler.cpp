#include "platform/imagekit/image_downsampler.hpp"

#include <algorithm>
#include <cmath>

namespace imagekit {
namespace {

struct Region {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

int atLeastOne(double value) { return std::max(1, static_cast<int>(std::lround(value))); }

// Averages the source region into a width x height bitmap. Each output pixel takes the source
// pixels whose cells start inside its part of the region (at least one).
Bitmap resample(const Bitmap& source, const Region& region, int width, int height) {
  Bitmap out(width, height);
  const double stepX = region.width / width;
  const double stepY = region.height / height;
  const auto span = [](double start, double step, int index, int limit) {
    int first = static_cast<int>(std::floor(start + step * index));
    int last = static_cast<int>(std::floor(start + step * (index + 1)));
    first = std::clamp(first, 0, limit - 1);
    last = std::clamp(last, first + 1, limit);
    return std::pair{first, last};
  };
  for (int oy = 0; oy < height; ++oy) {
    const auto [y0, y1] = span(region.y, stepY, oy, source.height());
    auto outRow = out.row(oy);
    for (int ox = 0; ox < width; ++ox) {
      const auto [x0, x1] = span(region.x, stepX, ox, source.width());
      std::uint64_t r = 0;
      std::uint64_t g = 0;
      std::uint64_t b = 0;
      std::uint64_t a = 0;
      std::uint64_t count = 0;
      for (int y = y0; y < y1; ++y) {
        const auto row = source.row(y);
        for (int x = x0; x < x1; ++x) {
          const auto* p = &row[static_cast<std::size_t>(x) * 4];
          r += std::uint64_t{p[0]} * p[3];
          g += std::uint64_t{p[1]} * p[3];
          b += std::uint64_t{p[2]} * p[3];
          a += p[3];
          ++count;
        }
      }
      auto* q = &outRow[static_cast<std::size_t>(ox) * 4];
      if (a > 0) {
        q[0] = static_cast<std::uint8_t>((r + a / 2) / a);
        q[1] = static_cast<std::uint8_t>((g + a / 2) / a);
        q[2] = static_cast<std::uint8_t>((b + a / 2) / a);
      }
      q[3] = static_cast<std::uint8_t>((a + count / 2) / count);
    }
  }
  return out;
}

}  // namespace

std::uint32_t decodeSizeHintFor(const PixelBox& box) {
  const auto longer = static_cast<std::uint32_t>(std::max({box.width, box.height, 1}));
  return box.fit == BoxFit::fit ? longer : 2 * longer;
}

Bitmap downsampledToBox(Bitmap source, const PixelBox& box) {
  const double W = source.width();
  const double H = source.height();
  const double bw = std::max(box.width, 1);
  const double bh = std::max(box.height, 1);
  switch (box.fit) {
    case BoxFit::fit: {
      const double s = std::min(bw / W, bh / H);
      if (s >= 1) return source;
      return resample(source, {0, 0, W, H}, atLeastOne(W * s), atLeastOne(H * s));
    }
    case BoxFit::fill: {
      const double s = std::max(bw / W, bh / H);
      // The part of the source the box shows, centred.
      const double shownW = std::min(W, bw / s);
      const double shownH = std::min(H, bh / s);
      const Region region{(W - shownW) / 2, (H - shownH) / 2, shownW, shownH};
      const int outW = s >= 1 ? atLeastOne(shownW) : static_cast<int>(bw);
      const int outH = s >= 1 ? atLeastOne(shownH) : static_cast<int>(bh);
      if (outW == source.width() && outH == source.height()) return source;
      return resample(source, region, outW, outH);
    }
    case BoxFit::stretch: {
      const int outW = std::min(source.width(), static_cast<int>(bw));
      const int outH = std::min(source.height(), static_cast<int>(bh));
      if (outW == source.width() && outH == source.height()) return source;
      return resample(source, {0, 0, W, H}, outW, outH);
    }
  }
  return source;
}

}  // namespace imagekit
