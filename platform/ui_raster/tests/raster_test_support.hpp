#pragma once
// Small helpers shared by the raster tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/painting/color.hpp"

namespace ui::raster_test {

inline int alphaOf(std::uint32_t p) { return static_cast<int>(p >> 24); }
inline int redOf(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int greenOf(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int blueOf(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Whether two pixels differ by at most `tolerance` in every channel.
inline ::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(alphaOf(actual), alphaOf(expected)) <= tolerance && d(redOf(actual), redOf(expected)) <= tolerance &&
      d(greenOf(actual), greenOf(expected)) <= tolerance && d(blueOf(actual), blueOf(expected)) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Color(actual).toString() << " is not within " << tolerance << " of "
                                       << Color(expected).toString();
}

// A fresh directory under the test temp dir, removed when the helper goes away.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ui_raster_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ui::raster_test
