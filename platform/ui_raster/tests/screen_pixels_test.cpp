#include "platform/ui_raster/screen_pixels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui_raster/raster_pool.hpp"

namespace ui::raster {
namespace {

// The kB of huge pages backing the mapping that holds address, from the process's own map.
long hugeKilobytesAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("AnonHugePages:", 0) == 0)
      return std::stol(line.substr(std::strlen("AnonHugePages:")));
  }
  return -1;
}

bool kernelGivesHugePages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return modes.find("[always]") != std::string::npos ||
         modes.find("[madvise]") != std::string::npos;
}

// Surfaces of every size come zeroed, with cairo's stride, and draw; a screen's are backed by
// huge pages where the kernel has them (its first touch is a fault per 2 MB, not per 4 KB).
TEST(ScreenPixelsTest, ZeroedDrawableSurfacesAndHugePagesForAScreen) {
  struct Case {
    int width, height;
    bool screen;
  };
  // A screen (its last huge page mostly pixels), a little over one huge page, exactly sixteen.
  const Case cases[] = {
      {1, 1, false}, {300, 200, false}, {1170, 2532, true}, {1024, 600, true}, {2048, 4096, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SurfacePtr surface = newScreenSurface(c.width, c.height);
    ASSERT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(surface.get()), c.width);
    ASSERT_EQ(cairo_image_surface_get_height(surface.get()), c.height);
    const int stride = cairo_image_surface_get_stride(surface.get());
    EXPECT_EQ(stride, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, c.width));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const std::size_t bytes = static_cast<std::size_t>(stride) * c.height;
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes; i += 509) nonZero += data[i] != 0;
    nonZero += data[bytes - 1] != 0;
    EXPECT_EQ(nonZero, 0u);

    CairoPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_paint(cr.get());
    cairo_surface_flush(surface.get());
    std::uint32_t last = 0;
    std::memcpy(&last, data + static_cast<std::size_t>(stride) * (c.height - 1) + (c.width - 1) * 4,
                4);
    EXPECT_EQ(last, 0xFFFF0000u);
    if (c.screen && kernelGivesHugePages()) {
      EXPECT_GT(hugeKilobytesAt(data), 0);
    }
  }
}

// A pool's block of half a huge page or more is mapped as a screen's pixels are (a fresh
// process's first rows would otherwise fault per 4 KB), and its bound counts what the mapping
// holds, not only the block's size class. Only a mapping not drawn on yet is told zeroed.
TEST(ScreenPixelsTest, APoolsLargeBlocksAreOnHugePagesAndCountedWhole) {
  struct Case {
    int width, height;
    std::size_t held;  // what the kept block holds; 0: its size class
  };
  // A row of a phone screen (1.5 MB class, a huge page), a small surface left to the allocator.
  const Case cases[] = {{1184, 317, std::size_t{2} << 20}, {300, 200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    RasterPool pool;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, c.width);
    for (int use = 0; use < 2; ++use) {
      bool zeroed = true;
      SurfacePtr surface = pool.newSurface(c.width, c.height, false, &zeroed);
      EXPECT_EQ(zeroed, use == 0 && c.held != 0) << "use " << use;
      ASSERT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
      CairoPtr cr(cairo_create(surface.get()));
      cairo_set_source_rgb(cr.get(), 1, 0, 0);
      cairo_paint(cr.get());
      cairo_surface_flush(surface.get());
      const unsigned char* data = cairo_image_surface_get_data(surface.get());
      std::uint32_t last = 0;
      std::memcpy(&last,
                  data + static_cast<std::size_t>(stride) * (c.height - 1) + (c.width - 1) * 4, 4);
      EXPECT_EQ(last, 0xFFFF0000u);
      if (c.held && kernelGivesHugePages()) {
        EXPECT_GT(hugeKilobytesAt(data), 0);
      }
    }
    EXPECT_EQ(pool.stats().made, 1u);
    const std::size_t bytes = static_cast<std::size_t>(stride) * c.height;
    EXPECT_EQ(pool.stats().idleBytes, c.held ? c.held : RasterPool::classBytes(bytes));
    pool.trim();
    EXPECT_EQ(pool.stats().idleBytes, 0u);
  }
}

// Rows of a list are of many heights, so their rasters of many size classes; one whole huge page
// holds any of those over half of it. A row coming in takes the mapping a row of another height
// gave back instead of mapping (and faulting in) fresh pages while the other is kept unused.
TEST(ScreenPixelsTest, BlocksOneMappingHoldsShareItAcrossSizeClasses) {
  struct Case {
    int dropped, taken;  // heights of surfaces 1184 pixels wide, one dropped, then one taken
    bool reused;         // the dropped one's mapping
  };
  // One huge page (1.2 to 1.9 MB); one and a bit (2.6 MB mapped, 2.3 MB taken), the other way
  // round; too small to be mapped; more than the mapping holds.
  const Case cases[] = {{250, 250, true},  {250, 400, true},  {250, 260, true}, {540, 480, true},
                        {480, 540, false}, {250, 200, false}, {250, 600, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dropped) + " then " + std::to_string(c.taken));
    RasterPool pool;
    {
      SurfacePtr dropped = pool.newSurface(1184, c.dropped);
      CairoPtr cr(cairo_create(dropped.get()));
      cairo_set_source_rgb(cr.get(), 1, 0, 0);
      cairo_paint(cr.get());
    }
    SurfacePtr next = pool.newSurface(1184, c.taken);
    ASSERT_EQ(cairo_surface_status(next.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pool.stats().reused, c.reused ? 1u : 0u);
    EXPECT_EQ(pool.stats().made, c.reused ? 1u : 2u);
    // Taken again, the whole surface is transparent, however much of the mapping it fills.
    cairo_surface_flush(next.get());
    const unsigned char* data = cairo_image_surface_get_data(next.get());
    const std::size_t bytes =
        static_cast<std::size_t>(cairo_image_surface_get_stride(next.get())) * c.taken;
    EXPECT_EQ(std::count(data, data + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
  }
}

}  // namespace
}  // namespace ui::raster
