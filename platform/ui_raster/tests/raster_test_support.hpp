#pragma once
// Small helpers shared by the raster tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui::raster_test {

inline int alphaOf(std::uint32_t p) { return static_cast<int>(p >> 24); }
inline int redOf(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int greenOf(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int blueOf(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Whether two pixels differ by at most `tolerance` in every channel.
inline ::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected,
                                       int tolerance = 2) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(alphaOf(actual), alphaOf(expected)) <= tolerance &&
      d(redOf(actual), redOf(expected)) <= tolerance &&
      d(greenOf(actual), greenOf(expected)) <= tolerance &&
      d(blueOf(actual), blueOf(expected)) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Color(actual).toString() << " is not within " << tolerance
                                       << " of " << Color(expected).toString();
}

// The first device pixel where two surfaces of one size differ, if any.
inline ::testing::AssertionResult sameBytes(const RasterSurface& a, const RasterSurface& b) {
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x)
      if (a.pixelAt(x, y) != b.pixelAt(x, y))
        return ::testing::AssertionFailure()
               << "device pixel " << x << "," << y << ": " << Color(a.pixelAt(x, y)).toString()
               << " against " << Color(b.pixelAt(x, y)).toString();
  return ::testing::AssertionSuccess();
}

// A folder that exists for one test.
using TempDir = runtime::testing::TempDir;

// Each problem as "description | where".
inline std::vector<std::string> descriptions(const std::vector<ScreenProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(p.description() + " | " + p.where());
  return out;
}

}  // namespace ui::raster_test
