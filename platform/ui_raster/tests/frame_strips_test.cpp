// Frames drawn in strips side by side must leave the pixels one thread drawing them leaves. Two
// copies of one list go through the same fling, one presented in strips, the other on the
// calling thread alone; their pixels must be byte for byte the same after every frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/frame_compositor.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui::frame_strips_test {
namespace {

using raster_test::sameBytes;

const Color kBackground(0xFFFFFFFF);

// A picture of the row's own, the same for both copies.
BitmapPtr picture(int i) {
  static std::map<int, BitmapPtr> made;
  BitmapPtr& p = made[i];
  if (p) return p;
  constexpr int kSide = 24;
  std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* px = &rgba[(std::size_t(y) * kSide + x) * 4];
      px[0] = static_cast<std::uint8_t>(x * 9 + i * 37);
      px[1] = static_cast<std::uint8_t>(y * 9 + i * 11);
      px[2] = static_cast<std::uint8_t>(x + y + i * 5);
      px[3] = 255;
    }
  }
  return p = std::make_shared<Bitmap>(kSide, kSide, std::move(rgba));
}

// Rows as a real list's: a rounded box with a picture, every other one see-through, a title and
// a second line too long for the row; on a page of its own colour or the screen's background.
WidgetPtr rows(const std::shared_ptr<ScrollController>& controller, bool page) {
  WidgetPtr list = ListView::builder(
      {.controller = controller,
       .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
         return make<Padding>(
             {.padding = EdgeInsets::symmetric(6, 3),
              .child = make<Row>(
                  {.children = {
                       make<Container>(
                           {.padding = EdgeInsets::all(2),
                            .decoration =
                                BoxDecoration{.color = Color(i % 2 ? 0x803366CC : 0xFFCC6633),
                                              .borderRadius = BorderRadius::circular(4)},
                            .width = 20.0,
                            .height = 20.0,
                            .child = make<RawImage>({.image = picture(i),
                                                     .width = 16.0,
                                                     .height = 16.0,
                                                     .scale = 1.5})}),
                       make<SizedBox>({.width = 6.0}),
                       make<Expanded>(make<Column>(
                           {.crossAxisAlignment = CrossAxisAlignment::start,
                            .children = {
                                make<Text>("Row " + std::to_string(i),
                                           {.overflow = TextOverflow::ellipsis, .maxLines = 1}),
                                make<Text>("a second line, longer than the row " +
                                               std::to_string(i * 7919),
                                           {.style = TextStyle{.fontSize = 8},
                                            .overflow = TextOverflow::ellipsis,
                                            .maxLines = 1})}}))}})});
       },
       .itemCount = 300});
  return page ? make<ColoredBox>({.color = Color(0xFFF4F0E8), .child = list}) : list;
}

// Under a bar that stays: a frame's clip has a box for the bar's edge and one for the band.
WidgetPtr underABar(const std::shared_ptr<ScrollController>& controller, bool page) {
  return make<Column>(WidgetList{
      make<Container>({.color = Color(0xFF204080), .height = 20.0, .child = make<Text>("Bar")}),
      make<Expanded>(rows(controller, page))});
}

// Installs the Pango engine for the test's life: real glyphs, drawn side by side.
struct PangoScope {
  PangoScope() : previous(TextEngine::setCurrent(std::make_shared<PangoTextEngine>())) {}
  ~PangoScope() { TextEngine::setCurrent(previous); }
  std::shared_ptr<TextEngine> previous;
};

TEST(FrameStrips, AFlingDrawnInStripsLeavesThePixelsOfOneThread) {
  PangoScope pango;
  struct Case {
    const char* name;
    double ratio;
    int strips;
    bool page;
    bool bar;
  };
  const Case cases[] = {
      {"at 3, four strips, on a page", 3.0, 4, true, false},
      {"at 2.625, four strips, on the screen's background", 2.625, 4, false, false},
      {"at 2.625, seven thin strips, under a bar", 2.625, 7, true, true},
      {"at 3, two strips, under a bar on the screen's background", 3.0, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WidgetTester oneTester, stripTester;
    auto oneController = std::make_shared<ScrollController>(),
         stripController = std::make_shared<ScrollController>();
    for (auto* t : {&oneTester, &stripTester}) {
      t->setLogicalSize({120, 90});
      t->setDevicePixelRatio(c.ratio);
    }
    auto build = c.bar ? underABar : rows;
    oneTester.pumpWidget(build(oneController, c.page));
    stripTester.pumpWidget(build(stripController, c.page));
    RasterSurface one(120, 90, c.ratio), inStrips(120, 90, c.ratio);
    FrameCompositor oneCompositor(one, kBackground), stripCompositor(inStrips, kBackground);
    oneCompositor.setStrips(1);
    stripCompositor.setStrips(c.strips);
    double at = 10.37;
    // A fling slowing down, a jump of more than a screen (every pixel composed), a little back.
    for (const double step : {0.0, 23.71, 17.33, 11.05, 6.9, 3.14, 1.01, 0.52, 310.4, -2.71}) {
      SCOPED_TRACE(step);
      at += step;
      oneController->jumpTo(at);
      stripController->jumpTo(at);
      oneTester.pump();
      stripTester.pump();
      const auto oneBoxes = oneCompositor.present(oneTester.binding().renderView().layer());
      const auto& stripBoxes = stripCompositor.present(stripTester.binding().renderView().layer());
      ASSERT_EQ(oneBoxes, stripBoxes);
      ASSERT_TRUE(sameBytes(one, inStrips));
    }
    // The later tester's gesture binding is the current one for both trees: both lists go
    // while it still stands.
    oneTester.pumpWidget(make<SizedBox>({}));
    stripTester.pumpWidget(make<SizedBox>({}));
  }
}

}  // namespace
}  // namespace ui::frame_strips_test
