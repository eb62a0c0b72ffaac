// A partial present must leave the pixels a whole recompose leaves. Two copies of one layer tree
// go through the same frames: one presented by the compositor (only the damaged boxes composed
// into the kept pixels, tiles known to hold the background not cleared again, fills and copies
// done by the canvas itself), the other cleared and composed whole each frame by cairo alone;
// their pixels must be byte for byte the same after every frame.
#include "platform/ui_raster/frame_compositor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/text/fixed_text_engine.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_pool.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui::frame_compositor_test {
namespace {

using raster_test::sameBytes;

constexpr double kWidth = 60, kHeight = 40, kRatio = 2;
const Color kBackground(0xFFFFFFFF);

Paint fill(std::uint32_t argb) {
  Paint p;
  p.color = Color(argb);
  return p;
}

// What a frame shows; each field is drawn by one layer of the tree.
struct Frame {
  std::uint32_t leafColor = 0xFF3366CC;  // the leaf: a rounded box under a translucent circle
  bool leafVolatile = false;             // the leaf's new pictures are marked volatile
  Offset leafAt{4, 4};
  bool showOverlay = true;  // a translucent square over the stage
  Offset overlayAt{30, 12};
  std::string text = "page";             // drawn by the root, over its page colour
  std::uint32_t pageColor = 0xFFF4F0E8;  // none: the screen's background shows
  int groupAlpha = 255;                  // the opacity the stage draws its group with
  double groupClip = 24;                 // the width of the group's clip
  Offset groupAt{24, 22};
};

// A tree of layers as repaint boundaries make them: each layer records again only when what it
// draws changes, and a parent records again when a child moves.
class Tree {
 public:
  std::shared_ptr<OffsetLayer> root = std::make_shared<OffsetLayer>();

  void show(const Frame& f) {
    const bool first = !last_;
    const Frame old = last_.value_or(f);
    if (first || f.leafColor != old.leafColor) {
      PictureRecorder r;
      r.drawRRect({Rect::fromLTWH(0, 0, 16, 10), BorderRadius::circular(3)}, fill(f.leafColor));
      r.drawCircle({12, 8}, 5.5, fill(0x80FF0000));
      leaf_->setPicture(r.finish(f.leafVolatile && !first), {});
    }
    if (first) {
      PictureRecorder r;
      r.drawRect(Rect::fromLTWH(0, 0, 12, 12), fill(0x6000AA00));
      overlay_->setPicture(r.finish(), {});
      PictureRecorder inner;
      inner.drawOval(Rect::fromLTWH(0, 0, 30, 14), fill(0xFFAA5500));
      inner.drawParagraph(paragraph("in"), {4, 2});
      innerLeaf_->setPicture(inner.finish(), {});
      PictureRecorder g;
      g.drawLayer(innerLeaf_, {1.5, 1});
      group_->setPicture(g.finish(), {});
    }
    if (first || f.leafAt != old.leafAt || f.showOverlay != old.showOverlay ||
        f.overlayAt != old.overlayAt || f.groupAlpha != old.groupAlpha ||
        f.groupClip != old.groupClip || f.groupAt != old.groupAt) {
      PictureRecorder r;
      r.drawLayer(leaf_, f.leafAt);
      r.save();
      r.clipRect(Rect::fromLTWH(f.groupAt.dx, f.groupAt.dy, f.groupClip, 16), ClipOp::intersect,
                 true);
      if (f.groupAlpha != 255) r.saveLayer(std::nullopt, fill(std::uint32_t(f.groupAlpha) << 24));
      r.drawLayer(group_, f.groupAt);
      if (f.groupAlpha != 255) r.restore();
      r.restore();
      if (f.showOverlay) r.drawLayer(overlay_, f.overlayAt);
      stage_->setPicture(r.finish(), {});
    }
    if (first || f.text != old.text || f.pageColor != old.pageColor) {
      PictureRecorder r;
      if (Color(f.pageColor).alpha() != 0)
        r.drawRect(Rect::fromLTWH(0, 0, kWidth, kHeight), fill(f.pageColor));
      r.drawParagraph(paragraph(f.text), {2, 30});
      r.drawLayer(stage_, {0, 0});
      root->setPicture(r.finish(), {});
    }
    last_ = f;
  }

 private:
  static std::shared_ptr<Paragraph> paragraph(const std::string& text) {
    FixedTextEngine engine;
    TextStyle style;
    style.fontSize = 6;
    style.color = Color(0xFF202020);
    auto p = engine.createParagraph(ParagraphStyle{}, {ParagraphRun{text, style}});
    p->layout(50);
    return p;
  }

  std::shared_ptr<OffsetLayer> stage_ = std::make_shared<OffsetLayer>();
  std::shared_ptr<OffsetLayer> leaf_ = std::make_shared<OffsetLayer>();
  std::shared_ptr<OffsetLayer> overlay_ = std::make_shared<OffsetLayer>();
  std::shared_ptr<OffsetLayer> group_ = std::make_shared<OffsetLayer>();
  std::shared_ptr<OffsetLayer> innerLeaf_ = std::make_shared<OffsetLayer>();
  std::optional<Frame> last_;
};

long long areaOf(const std::vector<FrameCompositor::Box>& boxes) {
  long long n = 0;
  for (const auto& b : boxes) n += static_cast<long long>(b.width) * b.height;
  return n;
}

TEST(FrameCompositor, APartialPresentLeavesThePixelsOfAWholeRecompose) {
  using Change = std::function<void(Frame&)>;
  struct Case {
    const char* name;
    std::vector<Change> frames;  // each applied to the frame before
    bool partial;                // the last frame composes less than the whole surface
  };
  const Case cases[] = {
      {"nothing changes", {[](Frame&) {}}, true},
      {"a leaf's colour", {[](Frame& f) { f.leafColor = 0xFF20A040; }}, true},
      {"a leaf moved by whole device pixels",
       {[](Frame& f) {
         f.leafAt += {5, 3};
       }},
       true},
      {"a leaf moved by fractions of a pixel",
       {[](Frame& f) {
          f.leafAt += {0.25, 0.75};
        },
        [](Frame& f) {
          f.leafAt += {0.3, 0.1};
        }},
       true},
      {"a translucent layer moved over another",
       {[](Frame& f) {
          f.overlayAt = {8, 6};
        },
        [](Frame& f) {
          f.overlayAt = {10.5, 7.25};
        }},
       true},
      {"a layer goes away and comes back",
       {[](Frame& f) { f.showOverlay = false; }, [](Frame& f) { f.showOverlay = true; }},
       true},
      {"a nested layer's group fades and is clipped narrower",
       {[](Frame& f) { f.groupAlpha = 128; }, [](Frame& f) { f.groupClip = 13.3; }},
       true},
      {"a volatile leaf changes, then stays while another layer moves",
       {[](Frame& f) {
          f.leafVolatile = true;
          f.leafColor = 0xFF886644;
        },
        [](Frame& f) { f.leafColor = 0xFF448866; },
        [](Frame& f) {
          f.overlayAt += {1, 1};
        },
        [](Frame& f) {
          f.overlayAt += {1, 1};
        }},
       true},
      {"the page's own text", {[](Frame& f) { f.text = "other"; }}, true},
      {"the page's colour under every layer", {[](Frame& f) { f.pageColor = 0xFF102030; }}, false},
      {"on the screen's background, the page's text and a leaf move",
       {[](Frame& f) { f.pageColor = 0; }, [](Frame& f) { f.text = "other"; },
        [](Frame& f) {
          f.leafAt += {9, 5};
        },
        [](Frame& f) { f.text = "page"; }},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree kept, whole;
    RasterSurface keptSurface(kWidth, kHeight, kRatio),
        wholeSurface(kWidth, kHeight, kRatio, false);
    FrameCompositor compositor(keptSurface, kBackground);
    auto& wholeCanvas = static_cast<CairoCanvas&>(wholeSurface.canvas());
    Frame frame;
    auto present = [&] {
      kept.show(frame);
      whole.show(frame);
      const auto& boxes = compositor.present(kept.root);
      wholeCanvas.drawColor(kBackground, BlendMode::src);
      whole.root->picture()->replay(wholeCanvas);
      wholeCanvas.restoreToCount(0);
      return areaOf(boxes);
    };
    EXPECT_EQ(present(), keptSurface.pixelWidth() * keptSurface.pixelHeight());
    ASSERT_TRUE(sameBytes(keptSurface, wholeSurface));
    long long area = 0;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      c.frames[i](frame);
      area = present();
      ASSERT_TRUE(sameBytes(keptSurface, wholeSurface));
    }
    if (c.partial)
      EXPECT_LT(area, keptSurface.pixelWidth() * keptSurface.pixelHeight() / 2);
    else
      EXPECT_EQ(area, keptSurface.pixelWidth() * keptSurface.pixelHeight());
  }
}

// An origin below the root's top (a screen onto part of a tall page) is composed like one at
// the top; moving the origin composes everything again.
TEST(FrameCompositor, AnOriginInsideTheRootShowsThatPartAndAMovedOriginIsWhole) {
  Tree kept, whole;
  RasterSurface keptSurface(kWidth, kHeight / 2, kRatio),
      wholeSurface(kWidth, kHeight / 2, kRatio, false);
  FrameCompositor compositor(keptSurface, kBackground);
  auto& wholeCanvas = static_cast<CairoCanvas&>(wholeSurface.canvas());
  Frame frame;
  const long long all = keptSurface.pixelWidth() * keptSurface.pixelHeight();
  struct Step {
    double top;
    bool whole;
  };
  for (const Step step : {Step{10, true}, Step{10, false}, Step{15.5, true}}) {
    const double top = step.top;
    SCOPED_TRACE(top);
    frame.leafColor += 0x10;
    kept.show(frame);
    whole.show(frame);
    const long long area = areaOf(compositor.present(kept.root, {0, top}));
    if (step.whole)
      EXPECT_EQ(area, all);
    else
      EXPECT_LT(area, all / 2);
    wholeCanvas.drawColor(kBackground, BlendMode::src);
    wholeCanvas.save();
    wholeCanvas.translate(0, -top);
    whole.root->picture()->replay(wholeCanvas);
    wholeCanvas.restoreToCount(0);
    ASSERT_TRUE(sameBytes(keptSurface, wholeSurface));
  }
}

// A list of rounded rows, half of them translucent, over a page of its own colour or none; the
// row numbered `tapped` turns green (set through setTapped).
WidgetPtr rowList(const std::shared_ptr<ScrollController>& controller, int& tapped,
                  StateSetter& setTapped, int rows, bool page) {
  WidgetPtr list = make<StatefulBuilder>(
      {.builder = [controller, &tapped, &setTapped, rows](BuildContext&, const StateSetter& set) {
        setTapped = set;
        return ListView::builder(
            {.controller = controller,
             .itemBuilder = [&tapped](BuildContext&, int i) -> WidgetPtr {
               return make<Padding>(
                   {.padding = EdgeInsets::symmetric(8, 4),
                    .child = make<Container>(
                        {.padding = EdgeInsets::all(3),
                         .decoration = BoxDecoration{.color = Color(i == tapped ? 0xFF20A040
                                                                    : i % 2     ? 0x803366CC
                                                                                : 0xFFCC6633),
                                                     .borderRadius = BorderRadius::circular(5)},
                         .child = make<Text>("Row " + std::to_string(i))})});
             },
             .itemCount = rows});
      }});
  return page ? make<ColoredBox>({.color = Color(0xFFF4F0E8), .child = list}) : list;
}

// A list scrolled by whole and partial pixels, forward into new rows and back: each frame the
// compositor presents matches the same frame composed whole on a new screen. On a page of its own
// colour and on none, where the screen's background shows between the rows (the compositor then
// leaves the tiles it knows to hold the background as they are).
TEST(FrameCompositor, AScrolledListPresentedInPartsLooksLikeItComposedWhole) {
  for (const bool page : {true, false}) {
    SCOPED_TRACE(page ? "on a page" : "on the screen's background");
    testing::WidgetTester tester;
    tester.setLogicalSize({120, 90});
    tester.setDevicePixelRatio(3);
    auto controller = std::make_shared<ScrollController>();
    int tapped = -1;
    StateSetter setTapped;
    tester.pumpWidget(rowList(controller, tapped, setTapped, 60, page));
    RenderView& view = tester.binding().renderView();
    RasterSurface kept(120, 90, 3);
    FrameCompositor compositor(kept, kBackground);
    struct Step {
      const char* name;
      std::function<void()> change;
    };
    const Step steps[] = {
        {"the first frame", [] {}},
        {"10 pixels down", [&] { controller->jumpTo(10); }},
        {"a third of a pixel further", [&] { controller->jumpTo(10 + 1.0 / 3); }},
        {"half a pixel further", [&] { controller->jumpTo(10.8333); }},
        {"200 pixels down, into new rows", [&] { controller->jumpTo(210.8333); }},
        {"one row's colour", [&] { setTapped([&] { tapped = 9; }); }},
        {"30 pixels back", [&] { controller->jumpTo(180.8333); }},
        {"the same place again", [] {}},
        {"back to the top", [&] { controller->jumpTo(0); }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.change();
      tester.pump();
      compositor.present(view.layer());
      RasterSurface whole(120, 90, 3, false);
      auto& canvas = static_cast<CairoCanvas&>(whole.canvas());
      canvas.drawColor(kBackground, BlendMode::src);
      view.compose(canvas);
      canvas.restoreToCount(0);
      ASSERT_TRUE(sameBytes(kept, whole));
    }
  }
}

// A list scrolled by whole device pixels: the compositor moves the pixels on screen and composes
// only the band that came in (and what changed meanwhile); each frame must still match the same
// frame composed whole, at several pixel ratios, from a position between pixels too, on the
// screen's background and on a page of its own colour (one fill under the rows).
TEST(FrameCompositor, AScrollByWholeDevicePixelsMovesThePixelsAndComposesOnlyWhatCameIn) {
  for (const auto& [ratio, page] : std::vector<std::pair<double, bool>>{
           {1.0, false}, {2.0, false}, {3.0, false}, {2.625, false}, {3.0, true}, {2.0, true}}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio) + (page ? " on a page" : ""));
    testing::WidgetTester tester;
    tester.setLogicalSize({120, 90});
    tester.setDevicePixelRatio(ratio);
    auto controller = std::make_shared<ScrollController>();
    int tapped = -1;
    StateSetter setTapped;
    tester.pumpWidget(rowList(controller, tapped, setTapped, 80, page));
    RenderView& view = tester.binding().renderView();
    RasterSurface kept(120, 90, ratio);
    FrameCompositor compositor(kept, kBackground);
    const long long all = static_cast<long long>(kept.pixelWidth()) * kept.pixelHeight();
    double at = 10.37;  // between device pixels: the rows' rasters are drawn at a phase
    controller->jumpTo(at);
    tester.pump();
    compositor.present(view.layer());
    struct Step {
      const char* name;
      int devicePixels;  // scrolled down
      bool changeRow;    // a row in view changes colour in the same frame
      bool moves;        // the pixels are moved
    };
    const Step steps[] = {
        {"30 device pixels down", 30, false, true}, {"one device pixel down", 1, false, true},
        {"12 device pixels up", -12, false, true},  {"7 down while a row changes", 7, true, true},
        {"the same place again", 0, false, false},  {"more than a screen down", 400, false, false},
        {"40 down into new rows", 40, false, true},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      at += step.devicePixels / ratio;
      controller->jumpTo(at);
      if (step.changeRow) {
        const int row = static_cast<int>(at / 26) + 1;
        setTapped([&] { tapped = row; });
      }
      tester.pump();
      const long long area = areaOf(compositor.present(view.layer()));
      RasterSurface whole(120, 90, ratio, false);
      auto& canvas = static_cast<CairoCanvas&>(whole.canvas());
      canvas.drawColor(kBackground, BlendMode::src);
      view.compose(canvas);
      canvas.restoreToCount(0);
      ASSERT_TRUE(sameBytes(kept, whole));
      EXPECT_EQ(compositor.lastMove().has_value(), step.moves);
      if (step.moves) {
        EXPECT_EQ(compositor.lastMove()->dy, -step.devicePixels);
        EXPECT_LT(area, all / 2);
      }
    }
  }
}

// A fling's frames land between device pixels; the list is shown at the device pixel nearest
// each offset, so every such frame but the first still moves the pixels on screen and composes
// only the band that came in, and matches the same frame composed whole.
TEST(FrameCompositor, AFlingBetweenDevicePixelsMovesThePixelsEachFrame) {
  for (const double ratio : {3.0, 2.625}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    testing::WidgetTester tester;
    tester.setLogicalSize({120, 90});
    tester.setDevicePixelRatio(ratio);
    auto controller = std::make_shared<ScrollController>();
    int tapped = -1;
    StateSetter setTapped;
    tester.pumpWidget(rowList(controller, tapped, setTapped, 200, true));
    RenderView& view = tester.binding().renderView();
    RasterSurface kept(120, 90, ratio);
    FrameCompositor compositor(kept, kBackground);
    const long long all = static_cast<long long>(kept.pixelWidth()) * kept.pixelHeight();
    double at = 10.37;
    controller->jumpTo(at);
    tester.pump();
    compositor.present(view.layer());
    const auto shownAt = [ratio](double offset) { return std::floor(-offset * ratio + 0.5); };
    // Slowing down, as a fling does, then a little back.
    for (const double step : {23.71, 17.33, 11.05, 6.9, 3.14, 1.01, 0.52, -2.71}) {
      SCOPED_TRACE(step);
      const double before = shownAt(at);
      at += step;
      controller->jumpTo(at);
      tester.pump();
      const long long area = areaOf(compositor.present(view.layer()));
      RasterSurface whole(120, 90, ratio, false);
      auto& canvas = static_cast<CairoCanvas&>(whole.canvas());
      canvas.drawColor(kBackground, BlendMode::src);
      view.compose(canvas);
      canvas.restoreToCount(0);
      ASSERT_TRUE(sameBytes(kept, whole));
      ASSERT_TRUE(compositor.lastMove().has_value());
      EXPECT_EQ(compositor.lastMove()->dy, static_cast<int>(shownAt(at) - before));
      EXPECT_LT(area, all / 2);
    }
  }
}

// Rows as wide as the screen, each a line over its text, on the screen's background: the band a
// scroll brings in is composed whole, across the screen.
WidgetPtr wideRows(const std::shared_ptr<ScrollController>& controller) {
  return ListView::builder(
      {.controller = controller,
       .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
         return make<Column>(
             {.mainAxisSize = MainAxisSize::min,
              .children = {
                  make<Container>({.color = Color(i % 2 ? 0xFF3366CC : 0xFFCC6633), .height = 2}),
                  make<Padding>({.padding = EdgeInsets::all(4),
                                 .child = make<Text>("Row " + std::to_string(i))})}});
       },
       .itemCount = 400});
}

// A list under a bar that stays: the screen starts further on in memory that wraps around, and
// only the bar and what of the band that came in is not composed whole are copied. Scrolled down
// through several screens (the picture goes round its memory more than once, both ways) and back,
// on a page and where the screen's background shows between the rows, each frame's pixels, read
// one by one and as PNG, are those of the same frame composed whole.
TEST(FrameCompositor, AListUnderABarScrolledRoundTheScreensMemoryLooksLikeItComposedWhole) {
  // Under a bar 20 high at 2.625, the list's background starts on half a device pixel and
  // reaches into both boxes of a frame's clip (the bar's edge and the band that came in).
  struct Case {
    double ratio;
    bool page;
    double bar;
  };
  for (const auto& [ratio, page, bar] :
       std::vector<Case>{{3.0, true, 24}, {2.625, true, 24}, {3.0, false, 24}, {2.625, true, 20}}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio) + (page ? " on a page" : " of wide rows") +
                 ", a bar " + std::to_string(bar) + " high");
    testing::WidgetTester tester;
    tester.setLogicalSize({120, 90});
    tester.setDevicePixelRatio(ratio);
    auto controller = std::make_shared<ScrollController>();
    int tapped = -1;
    StateSetter setTapped;
    tester.pumpWidget(make<Column>(WidgetList{
        make<Container>({.color = Color(0xFF204080), .height = bar, .child = make<Text>("Bar")}),
        make<Expanded>(page ? rowList(controller, tapped, setTapped, 400, true)
                            : wideRows(controller))}));
    RenderView& view = tester.binding().renderView();
    RasterSurface kept(120, 90, ratio);
    FrameCompositor compositor(kept, kBackground);
    double at = 3.1;
    controller->jumpTo(at);
    tester.pump();
    compositor.present(view.layer());
    std::vector<int> steps;  // device pixels down
    for (int i = 0; i < 16; ++i) steps.push_back(9 + (i * 37) % 71);
    for (int i = 0; i < 16; ++i) steps.push_back(-(5 + (i * 29) % 67));
    // Bands of more than half the list: what is copied round the memory's turn is read from
    // the rows the band's own edges are written over.
    for (const int step : {120, 97, -110, -101}) steps.push_back(step);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i) + " by " + std::to_string(steps[i]));
      at += steps[i] / ratio;
      controller->jumpTo(at);
      tester.pump();
      compositor.present(view.layer());
      RasterSurface whole(120, 90, ratio, false);
      auto& canvas = static_cast<CairoCanvas&>(whole.canvas());
      canvas.drawColor(kBackground, BlendMode::src);
      view.compose(canvas);
      canvas.restoreToCount(0);
      ASSERT_TRUE(compositor.lastMove().has_value());
      ASSERT_TRUE(sameBytes(kept, whole));
      ASSERT_EQ(kept.encodePng(), whole.encodePng());
    }
  }
}

// Images the shared pool has handed out so far (a row's image is big enough to come from it).
std::size_t imagesMade() {
  const auto stats = raster::RasterPool::shared().stats();
  return stats.made + stats.reused;
}

// Rows of rounded boxes, every other one see-through, with nothing drawn over them.
WidgetPtr boxList(const std::shared_ptr<ScrollController>& controller) {
  return ListView::builder(
      {.controller = controller,
       .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
         return make<Padding>(
             {.padding = EdgeInsets::symmetric(8, 4),
              .child = make<Container>(
                  {.decoration = BoxDecoration{.color = Color(i % 2 ? 0x803366CC : 0xFFCC6633),
                                               .borderRadius = BorderRadius::circular(5)},
                   .height = 18.0})});
       },
       .itemCount = 200});
}

// The rows a fling brings in are drawn straight onto the screen, each once, without an image of
// its own (a see-through row drawn twice, or a band missed, would not match); the same frames
// of another copy of the list, composed whole each time, draw every row again whole and so from
// an image, and their pixels match.
TEST(FrameCompositor, AFlingDrawsTheRowsThatComeInStraightAndKeepsNoImages) {
  for (const double ratio : {3.0, 2.625}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    testing::WidgetTester keptTester, wholeTester;
    auto keptController = std::make_shared<ScrollController>(),
         wholeController = std::make_shared<ScrollController>();
    for (auto* t : {&keptTester, &wholeTester}) {
      t->setLogicalSize({120, 90});
      t->setDevicePixelRatio(ratio);
    }
    keptTester.pumpWidget(boxList(keptController));
    wholeTester.pumpWidget(boxList(wholeController));
    RasterSurface kept(120, 90, ratio);
    FrameCompositor compositor(kept, kBackground);
    double at = 10.37;
    // Forward only: rows shown again above are drawn again over what they drew.
    for (const double step : {0.0, 23.71, 17.33, 11.05, 6.9, 3.14, 1.01, 0.52}) {
      SCOPED_TRACE(step);
      at += step;
      keptController->jumpTo(at);
      wholeController->jumpTo(at);
      keptTester.pump();
      wholeTester.pump();
      const std::size_t before = imagesMade();
      compositor.present(keptTester.binding().renderView().layer());
      EXPECT_EQ(imagesMade(), before);
      RasterSurface whole(120, 90, ratio, false);
      auto& canvas = static_cast<CairoCanvas&>(whole.canvas());
      canvas.drawColor(kBackground, BlendMode::src);
      wholeTester.binding().renderView().compose(canvas);
      canvas.restoreToCount(0);
      EXPECT_TRUE(sameBytes(kept, whole));
    }
    // The later tester's gesture binding is the current one for both trees: both lists go
    // while it still stands.
    keptTester.pumpWidget(make<SizedBox>({}));
    wholeTester.pumpWidget(make<SizedBox>({}));
  }
}

// A layer moved between pixels over the page (an animation) is composed again whole each
// frame, over the pixels it drew the frame before: drawn straight when it first shows, it keeps
// an image from its second frame on, composited from then, and its pixels match a whole
// recompose.
TEST(FrameCompositor, ALayerDrawnAgainOverWhatItDrewKeepsAnImage) {
  struct Scene {
    std::shared_ptr<OffsetLayer> root = std::make_shared<OffsetLayer>();
    std::shared_ptr<OffsetLayer> leaf = std::make_shared<OffsetLayer>();
    Scene() {
      PictureRecorder r;
      r.drawRRect({Rect::fromLTWH(0, 0, 90, 60), BorderRadius::circular(8)}, fill(0x803366CC));
      leaf->setPicture(r.finish(), {});
    }
    void show(Offset at) {
      PictureRecorder r;
      r.drawRect(Rect::fromLTWH(0, 0, 120, 90), fill(0xFFF4F0E8));
      r.drawLayer(leaf, at);
      root->setPicture(r.finish(), {});
    }
  };
  Scene kept, whole;
  RasterSurface keptSurface(120, 90, kRatio);
  FrameCompositor compositor(keptSurface, kBackground);
  const std::size_t images[] = {0, 1, 0, 0};  // new images each frame
  Offset at{5.3, 7.45};
  for (std::size_t frame = 0; frame < std::size(images); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    at += {0.37, 0.21};
    kept.show(at);
    whole.show(at);
    const std::size_t before = imagesMade();
    compositor.present(kept.root);
    EXPECT_EQ(imagesMade() - before, images[frame]);
    RasterSurface wholeSurface(120, 90, kRatio, false);
    auto& canvas = static_cast<CairoCanvas&>(wholeSurface.canvas());
    canvas.drawColor(kBackground, BlendMode::src);
    whole.root->picture()->replay(canvas);
    canvas.restoreToCount(0);
    ASSERT_TRUE(sameBytes(keptSurface, wholeSurface));
  }
}

}  // namespace
}  // namespace ui::frame_compositor_test
