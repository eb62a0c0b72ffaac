// Pictures of views through the raster back end: fills, rounded corners, blur, images, and a
// gallery of the core views (written to NIMBO_PNG_DIR when that is set, for a person to look at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/view_renderer.hpp"

namespace {

using viewkit::AnyView;
using viewkit::Color;
using viewkit::testing::alphaOf;

class RenderTest : public ::testing::Test {
 protected:
  // Size and probe positions are in points. The scale only changes how many pixels stand behind
  // them: 40 points at scale 2 are 80 pixels.
  std::unique_ptr<ui::RasterSurface> draw(const AnyView& view, ui::Size size, double scale = 1) {
    viewkit::EnvironmentValues env;
    env.displayScale = scale;
    return viewkit::renderView(view, size, env);
  }
  runtime::testing::FakeLoop loop;
};

TEST_F(RenderTest, AFramedColourFillsItsFrameCentredInTheWindow) {
  // Centred in 40 x 40, the frame covers x 10 to 30 and y 15 to 25. The first two probes lie
  // inside it; (5, 20) and (20, 13) lie beyond its left and top edges, where the surface stays
  // transparent.
  auto s = draw(Color::red().frame({.width = 20, .height = 10}), {40, 40}, 2);
  EXPECT_EQ(s->pixelWidth(), 80);
  EXPECT_EQ(s->pixelAtLogical({20, 20}), 0xFFFF3B30u);
  EXPECT_EQ(s->pixelAtLogical({11, 16}), 0xFFFF3B30u);
  EXPECT_EQ(alphaOf(s->pixelAtLogical({5, 20})), 0u);
  EXPECT_EQ(alphaOf(s->pixelAtLogical({20, 13})), 0u);
}

TEST_F(RenderTest, CornerRadiusAndClipShapesCutTheCorners) {
  struct Case {
    const char* name;
    AnyView view;
    bool cornerCut;
    bool edgeMiddleKept;
  };
  // As large as the surface it is drawn on, so a transparent corner can only come from the clip
  // and not from a margin.
  const AnyView square = Color::blue().frame({.width = 40, .height = 20});
  const Case cases[] = {
      {"corner radius", square.cornerRadius(8), true, true},
      {"capsule", square.clipShape(viewkit::ClipShape::capsule()), true, true},
      {"clipped rectangle", square.clipped(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = draw(c.view, {40, 20}, 2);
    // The probe is half a point in from both edges. With a radius of 8 the curve's centre is (8,
    // 8), about 10.6 points away, so the probe falls outside the curve.
    EXPECT_EQ(alphaOf(s->pixelAtLogical({0.5, 0.5})) == 0, c.cornerCut);
    // Halfway along the top the edge is straight: a radius of 8 bends it only up to x 8 and again
    // from x 32.
    EXPECT_EQ(alphaOf(s->pixelAtLogical({20, 0.5})) == 255, c.edgeMiddleKept);
  }
}

TEST_F(RenderTest, ABlurSpreadsPastTheEdgesAndKeepsFarAreasClear) {
  // The square covers 20 to 40 on both axes. The 20 points around it give the blur room to spread
  // and fade out before the surface ends.
  auto sharp = draw(Color::black().frame({.width = 20, .height = 20}), {60, 60});
  auto soft = draw(Color::black().frame({.width = 20, .height = 20}).blur(4), {60, 60});
  // Just outside the square: clear when sharp, partly covered when blurred.
  EXPECT_EQ(alphaOf(sharp->pixelAtLogical({18, 30})), 0u);
  // This probe is 2 points outside the left edge and the next is 1 point inside it: the blur
  // carries coverage outwards and takes some away from within.
  EXPECT_GT(alphaOf(soft->pixelAtLogical({18, 30})), 0u);
  EXPECT_LT(alphaOf(soft->pixelAtLogical({21, 30})), 255u);
  EXPECT_EQ(alphaOf(soft->pixelAtLogical({2, 2})), 0u);
  EXPECT_EQ(alphaOf(soft->pixelAtLogical({30, 30})), 255u);
}

TEST_F(RenderTest, ImagesHaveTheirPointSizeOrFillTheirOffer) {
  ui::testing::WidgetTester tester;
  auto pixels = ui::Bitmap::filled(8, 4, 0xFF00FF00);
  struct Case {
    const char* name;
    AnyView view;
    ui::Size size;
  };
  // At scale 2 the 8 x 4 pixels make 4 x 2 points, a ratio of 2 to 1.
  auto image = viewkit::Image::fromBitmap(pixels, 2);
  // Every case is offered 100 x 60. At 2 to 1, fit is held by the width and gives 100 x 50; with a
  // ratio of 1 it is held by the height and gives 60 x 60. Fill would need 120 x 60 to cover the
  // offer, but the size reported is still the offer.
  const Case cases[] = {
      {"own size at scale 2", image, {4, 2}},
      {"resizable fills", image.resizable(), {100, 60}},
      {"fit keeps the ratio", image.resizable().scaledToFit(), {100, 50}},
      {"fill covers the offer", image.resizable().scaledToFill(), {100, 60}},
      {"fit with a ratio", image.resizable().aspectRatio(1.0, viewkit::ContentMode::fit), {60, 60}},
      {"missing asset is empty", viewkit::Image::named("nothing"), {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewkit::testing::showView(tester, viewkit::testing::tagged(c.view, "i"), {100, 60});
    EXPECT_EQ(tester.getSize(viewkit::testing::find("i")), c.size);
  }
  // An asset of the catalog, tinted in template mode.
  auto catalog = std::make_shared<viewkit::AssetCatalog>();
  // At scale 3 this is a single point, centred in the 3 x 3 surface drawn below, so the probe at
  // (1.5, 1.5) hits its middle.
  catalog->add("dot", {ui::Bitmap::filled(3, 3, 0xFF000000), 3});
  viewkit::EnvironmentValues env;
  env.assets = catalog;
  env.displayScale = 3;
  auto s = viewkit::renderView(AnyView(viewkit::Image::named("dot").renderingMode(
                                           viewkit::Image::TemplateRenderingMode::template_))
                                   .foregroundColor(ui::Color(0xFFFF0000)),
                               {3, 3}, env);
  // The asset itself is opaque black, so red shows that template mode takes only the coverage from
  // the picture and the colour from the foreground.
  EXPECT_EQ(s->pixelAtLogical({1.5, 1.5}), 0xFFFF0000u);
}

// A long text without a line limit is cut to what its box can show before it is laid out: the
// lines drawn are those of a text only a little longer than what shows.
TEST_F(RenderTest, ALongTextDrawsTheLinesOfAShortOne) {
  // The current text engine is shared beyond this test. setCurrent returns the one it replaces,
  // which has to be kept and put back.
  auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  auto title = [](std::size_t pieces) {
    std::string text = "《";
    // Both texts repeat the same piece, so they agree as far as the box can show and differ only
    // in the length of the unseen tail.
    for (std::size_t i = 0; i < pieces; ++i) text += "山海之间 Mountains ";
    return AnyView(viewkit::Text(text))
        .font(viewkit::Font::system(17, viewkit::Font::Weight::medium))
        .frame({.width = 200, .height = 70, .alignment = viewkit::Alignment::topLeading()})
        .background(Color::white());
  };
  const auto shortOne = draw(title(12), {200, 70}, 2);
  const auto longOne = draw(title(20000), {200, 70}, 2);
  // Put back before the comparison, because a failing ASSERT_EQ leaves the test at once and later
  // tests would then run with this engine.
  ui::TextEngine::setCurrent(previous);
  int inked = 0;
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < 200; ++x) {
      const ui::Offset at{x + 0.5, y + 0.5};
      ASSERT_EQ(longOne->pixelAtLogical(at), shortOne->pixelAtLogical(at)) << x << "," << y;
      // Counts the probes that are not plain background. Without it, two blank pictures would pass
      // as equal.
      inked += shortOne->pixelAtLogical(at) != 0xFFFFFFFFu;
    }
  }
  // Both drew text, three lines of it.
  EXPECT_GT(inked, 1000);
}

TEST_F(RenderTest, GalleryOfTheCoreViews) {
  // Real glyphs make a picture worth looking at, which the test engine's em-sized characters would
  // not.
  auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  using viewkit::Font;
  using viewkit::HStack;
  using viewkit::Text;
  using viewkit::VStack;
  auto stripes = ui::Bitmap::filled(6, 6, 0xFF5AC8FA);
  // The order of the last modifiers matters: the padding lies inside the filling frame and the
  // background comes after both, so white covers the whole 364 x 240 and not just the column.
  AnyView gallery =
      VStack(
          viewkit::HorizontalAlignment::leading, 10,
          {AnyView(Text("电影日历 Daily movie")).font(Font::system(20, Font::Weight::semibold)),
           HStack(viewkit::VerticalAlignment::center, 8,
                  {AnyView(Text("Left")).foregroundColor(ui::Color(0xFF8E8E93)), viewkit::Spacer(),
                   AnyView(Text("Right, bold")).fontWeight(Font::Weight::bold)}),
           AnyView(Text("A long text that is cut after two lines because its line limit is "
                        "two, and it goes on and on."))
               .lineLimit(2)
               .font(Font::system(13)),
           HStack(viewkit::VerticalAlignment::top, 8,
                  {Color::orange().frame({.width = 60, .height = 40}).cornerRadius(10),
                   viewkit::Image::fromBitmap(stripes)
                       .resizable()
                       .frame({.width = 40, .height = 40})
                       .clipShape(viewkit::ClipShape::circle()),
                   Color::green().frame({.width = 60, .height = 40}).blur(4),
                   AnyView(Text("pad")).padding(6).background(Color::yellow()).cornerRadius(6)}),
           AnyView(Text("redacted placeholder"))
               .redacted(viewkit::RedactionReasons::placeholder())})
          .padding(16)
          .frame({.maxWidth = ui::kInfinity,
                  .maxHeight = ui::kInfinity,
                  .alignment = viewkit::Alignment::topLeading()})
          .background(Color::white());
  viewkit::EnvironmentValues env;
  auto surface = viewkit::renderView(gallery, {364, 240}, env);
  // Writing here first checks the PNG output on every run, whether or not the variable is set.
  runtime::testing::TempDir dir;
  const auto path = dir.path() / "viewkit_gallery.png";
  surface->writePng(path.string());
  EXPECT_TRUE(std::filesystem::exists(path));
  // getenv returns null when the variable is unset, and the second copy is then skipped. The
  // directory it names is not created here.
  if (const char* out = std::getenv("NIMBO_PNG_DIR")) {
    surface->writePng((std::filesystem::path(out) / "viewkit_gallery.png").string());
  }
  // Reached even when the check above fails, since EXPECT_TRUE lets the test go on.
  ui::TextEngine::setCurrent(previous);
}

}  // namespace
