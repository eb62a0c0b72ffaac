// Pictures stretched with caps, and shapes that cast a shadow, drawn through the raster back end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/view_renderer.hpp"

namespace {

using viewkit::AnyView;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// A 9 x 9 picture: a red frame 3 pixels wide around a blue square.
std::shared_ptr<const ui::Bitmap> framedSquare() {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool rim = x < 3 || y < 3 || x >= 6 || y >= 6;
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(rim ? 255 : 0), 0,
                                   static_cast<std::uint8_t>(rim ? 0 : 255), 255});
    }
  }
  return std::make_shared<const ui::Bitmap>(9, 9, std::move(pixels));
}

TEST(NineSliceImageTest, CapsKeepTheirSizeAndTheCentreStretches) {
  runtime::testing::FakeLoop loop;
  const auto image = viewkit::Image::fromBitmap(framedSquare());
  struct Case {
    const char* name;
    AnyView view;
    std::uint32_t atEight;  // 8 points in from the left, halfway down
  };
  const Case cases[] = {
      {"caps", AnyView(image.resizable(viewkit::EdgeInsets::all(3))), kBlue},
      // Stretched whole, the frame grows to 10 points.
      {"no caps", AnyView(image.resizable()), kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = viewkit::renderView(c.view.frame({.width = 30, .height = 30}), {30, 30});
    EXPECT_EQ(s->pixelAtLogical({1.5, 15}), kRed);
    EXPECT_EQ(s->pixelAtLogical({15, 28.5}), kRed);
    EXPECT_EQ(s->pixelAtLogical({15, 15}), kBlue);
    EXPECT_EQ(s->pixelAtLogical({8, 15}), c.atEight);
  }
  // Caps larger than the box meet in its middle: no slice is drawn backwards.
  const auto small = viewkit::renderView(
      AnyView(image.resizable(viewkit::EdgeInsets::all(3))).frame({.width = 4, .height = 4}),
      {4, 4});
  EXPECT_EQ(small->pixelAtLogical({0.5, 0.5}), kRed);
  EXPECT_EQ(small->pixelAtLogical({3.5, 3.5}), kRed);
}

TEST(ShapeShadowTest, AShapeCastsItsShadowBelowItself) {
  runtime::testing::FakeLoop loop;
  const auto shape =
      AnyView(viewkit::RoundedRectangle(4)
                  .fill(ui::Color(0xFFFFFFFF))
                  .shadow(ui::Color(0xFF000000), 2, 0, 6))
          .frame({.width = 20, .height = 20})
          .background(viewkit::Color(ui::Color(0xFFFFFFFF)).frame({.width = 40, .height = 40}));
  const auto s = viewkit::renderView(shape, {40, 40});
  // Under the shape's lower edge, moved down, the shadow darkens the white; above it, nothing.
  EXPECT_LT(s->pixelAtLogical({20, 32}) & 0xFF, 0xC0u);
  EXPECT_EQ(s->pixelAtLogical({20, 6}), 0xFFFFFFFFu);
  EXPECT_EQ(s->pixelAtLogical({20, 20}), 0xFFFFFFFFu);
}

}  // namespace
