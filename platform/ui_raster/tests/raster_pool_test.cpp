/*
 * Checks that pixel memory given back by one cairo surface is handed, cleared, to a later one of
 * similar size. The tests take surfaces from a pool, drop them so that their blocks fall idle, and
 * read the outcome from the pool's counters and the pixels. Most use a pool of their own, so their
 * counters start fresh. The last one drives a scrolling list through the compositor and watches
 * the process-wide shared pool instead.
 */
#include "platform/ui_raster/raster_pool.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/frame_compositor.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui::raster {
namespace {

// Flushes first because the bytes are read directly, behind cairo's back. Rows are stepped by
// stride, but only width * 4 bytes of each are checked, so padding at a row's end may hold
// anything.
bool allTransparent(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int width = cairo_image_surface_get_width(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < width * 4; ++x)
      if (data[static_cast<std::ptrdiff_t>(y) * stride + x] != 0) return false;
  return true;
}

// Leaves every byte of every pixel nonzero: cairo premultiplies, so even red, the smallest, is
// stored as about 0.2 * 0.8 * 255 = 41. A block reused without clearing would therefore fail
// allTransparent.
void paintAll(cairo_surface_t* s) {
  CairoPtr cr(cairo_create(s));
  cairo_set_source_rgba(cr.get(), 0.2, 0.4, 0.6, 0.8);
  cairo_paint(cr.get());
}

TEST(RasterPool, ASurfaceOfTheSameSizeClassGetsTheMemoryBackTransparent) {
  RasterPool pool;
  {
    // The inner scope matters: its end destroys the surface, which is what makes the block idle.
    SurfacePtr first = pool.newSurface(300, 200);
    ASSERT_EQ(cairo_surface_status(first.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(allTransparent(first.get()));
    paintAll(first.get());
  }
  EXPECT_EQ(pool.stats().made, 1u);
  EXPECT_EQ(pool.stats().idleBlocks, 1u);
  // A pixel narrower and shorter: the same class.
  SurfacePtr second = pool.newSurface(299, 199);
  EXPECT_EQ(pool.stats().made, 1u);
  EXPECT_EQ(pool.stats().reused, 1u);
  EXPECT_EQ(cairo_image_surface_get_width(second.get()), 299);
  EXPECT_EQ(cairo_image_surface_get_height(second.get()), 199);
  EXPECT_TRUE(allTransparent(second.get()));
  // Much larger: a block of its own.
  SurfacePtr third = pool.newSurface(600, 400);
  EXPECT_EQ(pool.stats().made, 2u);
}

TEST(RasterPool, WhatIsKeptUnusedStaysWithinItsBytes) {
  constexpr std::size_t kBound = 1024 * 1024;
  RasterPool pool(kBound);
  std::vector<SurfacePtr> live;
  // Surfaces of many classes, all dropped: the pool keeps the latest that fit the bound.
  for (int i = 0; i < 12; ++i) live.push_back(pool.newSurface(200 + 40 * i, 250));
  // All twelve were alive together, so none could reuse another's block. Their pixels come to
  // 5,040,000 bytes, from 200,000 for the first to 640,000 for the last, so the pool must let some
  // go to stay within 1,048,576.
  live.clear();
  EXPECT_LE(pool.stats().idleBytes, kBound);
  EXPECT_GT(pool.stats().idleBlocks, 0u);
  // One bigger than the bound is never kept.
  pool.newSurface(1024, 1024).reset();
  EXPECT_LE(pool.stats().idleBytes, kBound);
  pool.trim();
  EXPECT_EQ(pool.stats().idleBytes, 0u);
  EXPECT_EQ(pool.stats().idleBlocks, 0u);
}

TEST(RasterPool, SizeClassesWasteAtMostAnEighth) {
  for (const std::size_t bytes : {1u, 4096u, 4097u, 40000u, 131072u, 131073u, 797000u, 5000000u}) {
    SCOPED_TRACE(bytes);
    const std::size_t size = RasterPool::classBytes(bytes);
    EXPECT_GE(size, bytes);
    EXPECT_EQ(size % 4096, 0u);
    // Sizes are whole pages of 4096 bytes, and a page is an eighth of 32768, so below that
    // rounding to a page can already cost more. For 40000 the limit is 45000, which leaves 40960
    // as the only multiple allowed.
    if (bytes > 32768) {
      EXPECT_LE(size, bytes + bytes / 8);
    }
  }
  // Sizes a pixel apart share a class.
  EXPECT_EQ(RasterPool::classBytes(1172 * 4 * 170), RasterPool::classBytes(1171 * 4 * 169));
}

TEST(RasterPool, SurfacesTooSmallOrImpossibleAreLeftToCairo) {
  RasterPool pool;
  SurfacePtr small = pool.newSurface(8, 8);
  EXPECT_EQ(cairo_surface_status(small.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(allTransparent(small.get()));
  EXPECT_EQ(pool.stats().made, 0u);
  for (const auto& [w, h] :
       std::vector<std::pair<int, int>>{{-1, 10}, {10, -1}, {1 << 30, 1 << 30}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_NE(cairo_surface_status(pool.newSurface(w, h).get()), CAIRO_STATUS_SUCCESS);
  }
}

// Rows that come into a scrolled list get the memory of the rows that left: once the list has
// scrolled a while, frames ask the system for no more raster memory.
TEST(RasterPool, AListScrolledIntoNewRowsAsksForNoNewMemoryOnceWarm) {
  testing::WidgetTester tester;
  tester.setLogicalSize({200, 300});
  tester.setDevicePixelRatio(3);
  auto controller = std::make_shared<ScrollController>();
  tester.pumpWidget(ListView::builder(
      {.controller = controller,
       .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
         return make<Padding>(
             {.padding = EdgeInsets::symmetric(8, 4),
              .child = make<Container>(
                  {.padding = EdgeInsets::all(6),
                   .decoration = BoxDecoration{.color = Color(i % 2 ? 0xFF3366CC : 0xFFCC6633),
                                               .borderRadius = BorderRadius::circular(6)},
                   .child = make<Text>("Row " + std::to_string(i))})});
       },
       .itemCount = 1000}));
  RasterSurface screen(200, 300, 3);
  FrameCompositor compositor(screen, Color(0xFFFFFFFF));
  RenderView& view = tester.binding().renderView();
  // Each frame moves the list 120 of the 300 visible logical pixels, then builds and presents it.
  // The 40 frames travel 4800, well short of the end of 1000 rows.
  auto scroll = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      controller->jumpTo(controller->position().pixels() + 120);
      tester.pump();
      compositor.present(view.layer());
    }
  };
  scroll(10);
  // The shared pool may have served other tests in this process, so only the change from here on
  // is compared.
  const std::size_t made = RasterPool::shared().stats().made;
  const std::size_t reused = RasterPool::shared().stats().reused;
  scroll(30);
  EXPECT_EQ(RasterPool::shared().stats().made, made);
  EXPECT_GT(RasterPool::shared().stats().reused, reused + 30);
}

}  // namespace
}  // namespace ui::raster
