/*
 * Paints a synthetic landscape, pixel by pixel, from sines, hashed noise and fixed colour ramps.
 * The entry function cuts the height into bands and runs the row painter on each, on up to four
 * threads for tall pictures. Each pixel is a function of its position, the picture's size and the
 * seed alone, so the thread count does not change the result. The threads share just the bitmap
 * and write separate rows of it.
 */
#include "platform/imagekit/testing/camera_picture.hpp"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace imagekit::testing {
namespace {

// Mixes the position and seed in wrapping unsigned arithmetic and keeps no state, so a lattice
// point gives the same value on every thread.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Smooth noise in [0, 1) on a lattice of `cell` pixels, interpolated.
double valueNoise(int x, int y, int cell, std::uint32_t seed) {
  // The cell must be above 0 and the position not negative: the division picks the lattice square
  // and the remainder the place in it. With cell 24, x = 60 lies in square 2 at fx = 0.5.
  const int cx = x / cell;
  const int cy = y / cell;
  const double fx = static_cast<double>(x % cell) / cell;
  const double fy = static_cast<double>(y % cell) / cell;
  const auto at = [&](int i, int j) {
    return (hash(static_cast<std::uint32_t>(cx + i), static_cast<std::uint32_t>(cy + j), seed) &
            0xffff) /
           65536.0;
  };
  // Smoothstep flattens the slope at both ends of a square, so neighbouring squares meet without
  // visible creases: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay.
  const double sx = fx * fx * (3 - 2 * fx);
  const double sy = fy * fy * (3 - 2 * fy);
  const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// Clamped before the cast, because converting a double outside the target's range is undefined.
// The fraction is cut off, not rounded.
std::uint8_t byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

void paintRows(Bitmap& bitmap, int from, int to, std::uint32_t seed, bool alpha) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  // Noise cells grow with the longer side, so the scene looks alike at different sizes: 4000
  // pixels give cells of 480, 96 and 20. The lower limits keep a tiny picture from getting a cell
  // of 0, which valueNoise would divide by.
  const double scale = std::max(width, height) / 1000.0;
  const int big = std::max(4, static_cast<int>(120 * scale));
  const int mid = std::max(2, static_cast<int>(24 * scale));
  const int fine = std::max(2, static_cast<int>(5 * scale));
  const double sunX = width * (0.25 + (seed % 7) * 0.07);
  const double sunY = height * 0.22;
  const double sunR = std::min(width, height) * 0.06;
  for (int y = from; y < to; ++y) {
    auto row = bitmap.row(y);
    const double v = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      // Two ridges of hills.
      const double far = 0.45 + 0.06 * std::sin(u * 7 + seed) + 0.03 * std::sin(u * 23 + 2 * seed);
      const double near = 0.62 + 0.08 * std::sin(u * 4 + 3 * seed) + 0.02 * std::sin(u * 41);
      const double texture = valueNoise(x, y, big, seed) * 0.5 +
                             valueNoise(x, y, mid, seed + 1) * 0.3 +
                             valueNoise(x, y, fine, seed + 2) * 0.2;
      double r;
      double g;
      double b;
      if (v < far) {
        // Sky, lighter near the horizon, with clouds.
        const double cloud = std::max(0.0, valueNoise(x, y, big, seed + 9) - 0.55) * 2.2;
        r = 70 + 120 * v + 160 * cloud;
        g = 120 + 100 * v + 150 * cloud;
        b = 200 + 40 * v + 40 * cloud;
        const double d = std::hypot(x - sunX, y - sunY);
        if (d < sunR * 3) {
          // The glow reaches three radii and falls to 0 there, so the surrounding test leaves no
          // edge; squaring it gathers the light near the centre.
          const double glow = std::max(0.0, 1 - d / (sunR * 3));
          r += 120 * glow * glow;
          g += 100 * glow * glow;
          b += 40 * glow * glow;
        }
      } else if (v < near) {
        r = 60 + 50 * texture;
        g = 90 + 60 * texture;
        b = 110 + 40 * texture;
      } else {
        // Ground: grass and earth, darker towards the bottom.
        const double shade = 1.1 - 0.5 * (v - near);
        r = (80 + 90 * texture) * shade;
        g = (110 + 100 * texture) * shade;
        b = (40 + 50 * texture) * shade;
      }
      // Sensor grain.
      const double grain =
          static_cast<double>(
              hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 5) % 17) -
          8;
      std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * 4;
      p[0] = byte(r + grain);
      p[1] = byte(g + grain);
      p[2] = byte(b + grain);
      if (alpha) {
        // Alpha rises from 0 at the border to full an eighth of the side inwards: u = 0.0625 gives
        // 0.5, stored as 127.
        const double edge = std::min({u, 1 - u, v, 1 - v}) * 8;
        p[3] = byte(255 * std::min(1.0, edge));
      } else {
        p[3] = 255;
      }
    }
  }
}

}  // namespace

Bitmap cameraPicture(int width, int height, std::uint32_t seed, bool alpha) {
  Bitmap bitmap(width, height);
  // Large pictures are painted a band per thread.
  const int threads =
      height >= 512 ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
  std::vector<std::thread> workers;
  // Rounded up so the bands cover the height: 1001 rows on 4 threads make bands of 251, the last
  // one 248 rows.
  const int band = (height + threads - 1) / threads;
  for (int t = 0; t < threads; ++t) {
    const int from = t * band;
    const int to = std::min(height, from + band);
    if (from >= to) break;
    workers.emplace_back(
        [&bitmap, from, to, seed, alpha] { paintRows(bitmap, from, to, seed, alpha); });
  }
  // The workers hold a reference to the local bitmap, so they must end before it is returned.
  for (auto& worker : workers) worker.join();
  return bitmap;
}

}  // namespace imagekit::testing
