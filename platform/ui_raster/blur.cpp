/*
 * Approximates a gaussian by running three box filters in succession, each along all rows and then
 * all columns. boxWidths picks the three widths from sigma, and gaussianBlurReach adds up their
 * radii, so the reach it gives agrees with what the blur does. The cost per pixel does not grow
 * with sigma, because each box is a sliding sum.
 */
#include "platform/ui_raster/blur.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ui::raster {

namespace {

// Widths of three box filters whose succession approximates a gaussian of the given sigma.
std::array<int, 3> boxWidths(double sigma) {
  constexpr int n = 3;
  double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int wl = static_cast<int>(std::floor(ideal));
  // Widths stay odd so that each box is centred on its pixel.
  if (wl % 2 == 0) --wl;
  if (wl < 1) wl = 1;
  int wu = wl + 2;
  // m boxes take the smaller width and the others the larger. For sigma 2, ideal is about 4.12, so
  // wl is 3 and wu is 5; mIdeal is 1.5, m rounds to 2, and the widths are 3, 3 and 5.
  double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
  int m = static_cast<int>(std::lround(mIdeal));
  std::array<int, 3> out{};
  for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = i < m ? wl : wu;
  return out;
}

// One box pass along a line of `count` pixels, `step` bytes apart, for all four channels.
void boxLine(unsigned char* line, int count, std::ptrdiff_t step, int radius,
             std::vector<unsigned char>& scratch) {
  // The line is overwritten as it is filtered while the window still needs the old values, so they
  // are read from a copy.
  scratch.resize(static_cast<std::size_t>(count) * 4u);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c)
      scratch[static_cast<std::size_t>(i) * 4u + static_cast<std::size_t>(c)] = line[i * step + c];
  const int window = 2 * radius + 1;
  for (int c = 0; c < 4; ++c) {
    auto at = [&](int i) -> int {
      return i < 0 || i >= count
                 ? 0
                 : scratch[static_cast<std::size_t>(i) * 4u + static_cast<std::size_t>(c)];
    };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
      // Rounds to nearest. With radius 1, the values 0, 90, 0 each become (90 + 1) / 3 = 30.
      line[i * step + c] = static_cast<unsigned char>((sum + window / 2) / window);
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

}  // namespace

void gaussianBlurArgb32(unsigned char* data, int width, int height, int stride, double sigma) {
  // Written as a negated comparison so that a NaN sigma is turned away too.
  if (!data || width <= 0 || height <= 0 || !(sigma >= 0.1)) return;
  sigma = std::min(sigma, kMaxBlurSigma);
  std::vector<unsigned char> scratch;
  for (int w : boxWidths(sigma)) {
    int radius = (w - 1) / 2;
    if (radius <= 0) continue;
    for (int y = 0; y < height; ++y)
      boxLine(data + static_cast<std::ptrdiff_t>(y) * stride, width, 4, radius, scratch);
    for (int x = 0; x < width; ++x)
      boxLine(data + static_cast<std::ptrdiff_t>(x) * 4, height, stride, radius, scratch);
  }
}

int gaussianBlurReach(double sigma) {
  if (!(sigma >= 0.1)) return 0;
  int reach = 0;
  // For sigma 2 the widths 3, 3 and 5 reach 1 + 1 + 2 = 4 pixels.
  for (int w : boxWidths(std::min(sigma, kMaxBlurSigma))) reach += std::max(0, (w - 1) / 2);
  return reach;
}

}  // namespace ui::raster
