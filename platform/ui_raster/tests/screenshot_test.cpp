// A widget tree with real Chinese text, a rounded gradient box and a decoded PNG, written as a
// screenshot by the widget tester and read back pixel by pixel.
#include "platform/ui_raster/screenshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui {
namespace {

using raster_test::near;
using testing::WidgetTester;
namespace find = testing::find;

constexpr std::uint32_t kPaper = 0xFFFAF7F0;
constexpr std::uint32_t kRed = 0xFFFF5757;
constexpr std::uint32_t kBlue = 0xFF2384E8;
constexpr std::uint32_t kMagenta = 0xFFFF00FF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
// Five ideographs, a space and a Latin word, so one line mixes two scripts. The width check in the
// test counts on the five.
constexpr const char* kTitle = "今天的礼物 Gifts";

// PNG bytes of a 4 x 4 checker of magenta and yellow, made by the image coders.
std::shared_ptr<const std::vector<std::uint8_t>> checkerPng() {
  // Encoding the picture here, rather than handing pixels to the widget, makes the scene go
  // through real PNG decoding.
  imagekit::Bitmap b(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Blocks of 2x2 pixels alternate, starting with magenta at the top left; (2,0) is yellow and
      // (2,2) magenta.
      bool m = (x / 2 + y / 2) % 2 == 0;
      b.setPixel(x, y,
                 {255, static_cast<std::uint8_t>(m ? 0 : 255),
                  static_cast<std::uint8_t>(m ? 255 : 0), 255});
    }
  return std::make_shared<const std::vector<std::uint8_t>>(
      imagekit::ImageCodersManager::shared().encode(b, imagekit::ImageFormat::png));
}

// Shared by the title widget and by the paragraph the test measures for comparison. The two widths
// only agree while both use this style.
TextStyle titleStyle() {
  TextStyle s;
  s.fontSize = 20;
  s.fontWeight = FontWeight::w500;
  s.color = Color(0xFF191919);
  s.fontFamilyFallback = std::vector<std::string>{"PingFang SC"};
  return s;
}

// The row needs 120 + 10 + 32 + 10 + 60 = 232 logical pixels, 252 with the padding, and so fits
// the test's width of 260. In height, padding, gap and boxes take 88 of 120, leaving 32 for the
// title's line. Keys mark the parts whose rectangles the test looks up, so the checks follow the
// layout instead of fixed positions.
WidgetPtr scene() {
  BoxDecoration gradientBox;
  gradientBox.gradient = makeGradient<LinearGradient>({.colors = {Color(kRed), Color(kBlue)}});
  gradientBox.borderRadius = BorderRadius::circular(16);
  BoxDecoration sweepBox;
  // The first and last colours are the same, so the sweep closes without a visible seam where its
  // end meets its start.
  sweepBox.gradient = makeGradient<SweepGradient>(
      {.colors = {Color(kRed), Color(0xFFFFC107), Color(0xFF00A52A), Color(kBlue), Color(kRed)}});
  sweepBox.shape = BoxShape::circle;
  return make<ColoredBox>(
      {.color = Color(kPaper),
       .child =
           make<Padding>({.padding = EdgeInsets::all(10),
                          .child = make<Column>({.crossAxisAlignment = CrossAxisAlignment::start,
                                                 .children = {
                                                     make<Text>(kTitle, {.key = valueKey("title"),
                                                                         .style = titleStyle()}),
                                                     make<SizedBox>({.height = 8}),
                                                     make<Row>({.children =
                                                                    {
                                                                        make<Container>({.key = valueKey("b"
                                                                                                         "o"
                                                                                                         "x"),
                                                                                         .decoration = gradientBox,
                                                                                         .width =
                                                                                             120,
                                                                                         .height = 60}),
                                                                        make<SizedBox>({.width =
                                                                                            10}),
                                                                        Image::memory(checkerPng(), {.key =
                                                                                                         valueKey(
                                                                                                             "picture"),
                                                                                                     .width = 32,
                                                                                                     .height = 32,
                                                                                                     .fit = BoxFit::fill,
                                                                                                     .filterQuality = FilterQuality::none}),
                                                                        make<SizedBox>({.width =
                                                                                            10}),
                                                                        make<
                                                                            Container>({.decoration =
                                                                                            sweepBox,
                                                                                        .width = 60,
                                                                                        .height = 60}),
                                                                    }}),
                                                 }})})});
}

// The pixels of a PNG file as a toolkit bitmap.
std::shared_ptr<const Bitmap> readPng(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  imagekit::Image image = imagekit::ImageCodersManager::shared().decode(bytes);
  auto px = image.bitmap().pixels();
  // The pixels are copied into a vector of the new bitmap's own, so the result does not depend on
  // the decoded image, which ends with this function.
  return std::make_shared<Bitmap>(image.width(), image.height(),
                                  std::vector<std::uint8_t>(px.begin(), px.end()));
}

// Makes Pango the current text engine for the length of a test. SetUp runs before the test's body,
// so every WidgetTester created there lays out real glyphs. TearDown puts back the engine that
// setCurrent returned, since the setting outlives the fixture and would otherwise leak into later
// tests. Each test gets a fresh fixture and so an empty folder.
class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = TextEngine::setCurrent(std::make_shared<PangoTextEngine>()); }
  void TearDown() override { TextEngine::setCurrent(previous_); }
  std::shared_ptr<TextEngine> previous_;
  raster_test::TempDir dir_;
};

TEST_F(Screenshot, WritesTheLastFrameWithRealTextGradientsAndADecodedPng) {
  WidgetTester t;
  // Tall enough for the column: the title's line, the gap and the 60-pixel boxes.
  t.setLogicalSize({260, 120});
  // 260 x 120 logical pixels become the 520 x 240 expected of the file.
  t.setDevicePixelRatio(2);
  t.pumpWidget(scene());
  // Without this second frame the screenshot could be taken before the picture had any pixels to
  // show.
  t.pump();  // the PNG decodes in a microtask
  const auto path = dir_.path() / "scene.png";
  t.screenshot(path.string());
  auto shot = readPng(path);
  ASSERT_EQ(shot->width(), 520);
  ASSERT_EQ(shot->height(), 240);
  // Turns a logical point into the device pixel that contains it: 10.75 * 2 = 21.5 falls in pixel
  // 21. The rectangles from the tester are logical, so they can be used here as they are.
  auto at = [&](Offset logical) {
    return shot->pixelAt(static_cast<int>(std::floor(logical.dx * 2)),
                         static_cast<int>(std::floor(logical.dy * 2)));
  };

  // The title was laid out by Pango: its box is as wide as the engine measures the same text.
  PangoTextEngine engine;
  auto measured = engine.createParagraph({}, {ParagraphRun{kTitle, titleStyle()}});
  // With no width limit the paragraph stays on one line, as the title must in the widget tree for
  // the widths to match.
  measured->layout(kInfinity);
  Rect title = t.getRect(find::byKey(valueKey("title")));
  EXPECT_NEAR(title.width(), measured->longestLine(), 1.0);
  EXPECT_GT(title.width(), 5 * 20.0);  // five ideographs of one em and a Latin word
  // Counts device pixels inside the title's box, hence the doubled bounds. Text has red 0x19 and
  // paper 0xFA, so below 0x60 is clearly ink; a box of the right width with nothing drawn in it
  // would fail.
  int inked = 0;
  for (int y = static_cast<int>(title.top * 2); y < static_cast<int>(title.bottom * 2); ++y)
    for (int x = static_cast<int>(title.left * 2); x < static_cast<int>(title.right * 2); ++x)
      if (raster_test::redOf(shot->pixelAt(x, y)) < 0x60) ++inked;
  EXPECT_GT(inked, 200);

  // The gradient box: red on the left, blue on the right, paper in its rounded corner.
  Rect box = t.getRect(find::byKey(valueKey("box")));
  // One unit in from the edge avoids the antialiased border, and the gradient has moved only 1/120
  // of its way there, under 2 levels of red, well inside the tolerance of 12.
  EXPECT_TRUE(near(at(Offset(box.left + 1, box.center().dy)), kRed, 12));
  EXPECT_TRUE(near(at(Offset(box.right - 1, box.center().dy)), kBlue, 12));
  // The rounded corner's centre is 16 in from both sides, so this point is 15 * sqrt(2), about
  // 21.2, away from it and outside the radius of 16.
  EXPECT_TRUE(near(at(box.topLeft() + Offset(1, 1)), kPaper, 2));

  // The decoded checker, scaled up 8 times without smoothing.
  Rect picture = t.getRect(find::byKey(valueKey("picture")));
  EXPECT_EQ(picture.size(), (Size{32, 32}));
  // A tolerance of 0 is possible because PNG is lossless and the picture is scaled with
  // FilterQuality::none. Each source pixel covers 8 units, so offset 4 is the middle of pixel 0
  // and offset 20 the middle of pixel 2.
  EXPECT_TRUE(near(at(picture.topLeft() + Offset(4, 4)), kMagenta, 0));
  EXPECT_TRUE(near(at(picture.topLeft() + Offset(20, 4)), kYellow, 0));
  EXPECT_TRUE(near(at(picture.topLeft() + Offset(20, 20)), kMagenta, 0));

  // The program-side picture is the same.
  auto surface = renderLastFrame(t.binding());
  // Device pixel (40, 100) is logical (20, 50). Rendering again from the binding must give the
  // exact value read back from the file, so this comparison has no tolerance.
  EXPECT_EQ(surface->pixelAt(40, 100), shot->pixelAt(40, 100));
}

TEST_F(Screenshot, FailsCleanlyWhenTheFileCannotBeWritten) {
  WidgetTester t;
  // Builds a frame first, so that the path is what makes the screenshot fail.
  t.pumpWidget(make<ColoredBox>({.color = Color(kPaper)}));
  EXPECT_THROW(t.screenshot((dir_.path() / "no" / "such" / "folder.png").string()), RasterIoError);
  // The folder belongs to this test alone and starts empty, so anything found in it came from the
  // failed write. That includes the missing parent folders, which must not be created either.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));  // no temporary file is left behind
}

// A scrolled list drawn from its rows' cached layers looks exactly like the same list painted
// without repaint boundaries.
TEST_F(Screenshot, AScrolledListOfCachedRowsLooksLikeOnePaintedWhole) {
  // Each call has its own tester and scroll controller, so the two runs differ only in whether
  // rows get repaint boundaries. The picture is read back before returning, and the file stays in
  // the folder under the given name.
  auto shoot = [&](bool boundaries, const std::string& name) {
    WidgetTester t;
    t.setLogicalSize({200, 150});
    t.setDevicePixelRatio(3);
    auto controller = std::make_shared<ScrollController>();
    t.pumpWidget(make<ColoredBox>(
        {.color = Color(kPaper),
         .child = ListView::builder(
             {.controller = controller,
              .addRepaintBoundaries = boundaries,
              .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                // Row colours alternate, red for even and blue for odd, and each row shows its
                // number. A cached row drawn in the wrong place or in place of another therefore
                // changes many pixels.
                return make<Padding>(
                    {.padding = EdgeInsets::symmetric(12, 6),
                     .child = make<Container>(
                         {.padding = EdgeInsets::all(6),
                          .decoration = BoxDecoration{.color = Color(i % 2 ? kBlue : kRed),
                                                      .borderRadius = BorderRadius::circular(8)},
                          .child = make<Text>("行 Row " + std::to_string(i))})});
              },
              .itemCount = 50})}));
    // First frame, then a scroll that moves the recorded rows and brings new ones in.
    renderLastFrame(t.binding());
    // The render before this line matters: it draws the rows once at their first position, so that
    // after the jump the cached run has earlier drawings to move. The jump of 47 logical pixels is
    // 141 device pixels at ratio 3, a whole number, so moved rows still line up with the pixel
    // grid.
    controller->jumpTo(47);
    t.pump();
    t.screenshot((dir_.path() / name).string());
    return readPng(dir_.path() / name);
  };
  auto cached = shoot(true, "cached.png");
  auto whole = shoot(false, "whole.png");
  ASSERT_EQ(cached->width(), whole->width());
  ASSERT_EQ(cached->height(), whole->height());
  // Counting every mismatch, rather than stopping at the first, shows in a failure how much of the
  // picture is affected. One level per channel is allowed for rounding when a layer is composited
  // instead of painted directly.
  int differing = 0;
  for (int y = 0; y < whole->height(); ++y)
    for (int x = 0; x < whole->width(); ++x)
      if (!near(cached->pixelAt(x, y), whole->pixelAt(x, y), 1)) ++differing;
  EXPECT_EQ(differing, 0);
  // With the variable set to an existing folder, the cached picture outlives the test's own folder
  // for viewing. Overwriting has to be asked for, because copy_file otherwise reports an error
  // when an earlier run's copy is there.
  if (const char* keep = std::getenv("NIMBO_KEEP_SHOTS"))
    std::filesystem::copy_file(dir_.path() / "cached.png", std::string(keep) + "/list_cached.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace ui
