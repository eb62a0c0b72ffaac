// Geometry reader, shapes, gradients, buttons with intents, links and timer texts.
#include <gtest/gtest.h>

#include <utility>

#include "platform/appintents/intent_performer.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/timer_text.hpp"
#include "platform/viewkit/view_renderer.hpp"

namespace {

using ui::Rect;
using viewkit::AnyView;
using viewkit::Text;
using viewkit::testing::alphaOf;
using viewkit::testing::find;
using viewkit::testing::showView;
using viewkit::testing::tagged;

TEST(GeometryReaderTest, FillsItsOfferAndHandsTheSizeToItsContent) {
  ui::testing::WidgetTester tester;
  // Stays empty unless the reader calls its builder, so the check on it also proves that the call
  // happened.
  std::optional<ui::Size> seen;
  // The container's shape: a reader whose content overhangs by 19 on every side.
  auto reader = viewkit::GeometryReader([&](const viewkit::GeometryProxy& outer) {
    seen = outer.size;
    return viewkit::ViewList{
        tagged(viewkit::GeometryReader([](const viewkit::GeometryProxy& inner) {
                 // The negative padding enlarges the offer, so the inner reader sees 170 + 2 * 19
                 // = 208 by 100 + 2 * 19 = 138, and the colour takes exactly that size.
                 return viewkit::ViewList{
                     tagged(viewkit::Color::black().frame(
                                {.width = inner.size.width, .height = inner.size.height}),
                            "content")};
               }).padding(-19),
               "padded"),
        tagged(
            AnyView(Text("on top")).frame({.width = outer.size.width, .height = outer.size.height}),
            "top")};
  });
  showView(tester, tagged(reader, "reader"), {170, 100});
  EXPECT_EQ(seen, (ui::Size{170, 100}));
  EXPECT_EQ(tester.getRect(find("reader")), Rect::fromLTWH(0, 0, 170, 100));
  // The padded view still reports the size it was offered; only its content reaches past the
  // edges, starting at -19, -19.
  EXPECT_EQ(tester.getRect(find("padded")), Rect::fromLTWH(0, 0, 170, 100));
  EXPECT_EQ(tester.getRect(find("content")), Rect::fromLTWH(-19, -19, 208, 138));
  EXPECT_EQ(tester.getRect(find("top")), Rect::fromLTWH(0, 0, 170, 100));
}

TEST(ShapeTest, ShapesFillTheirOfferWithTheirStyle) {
  runtime::testing::FakeLoop loop;
  struct Case {
    const char* name;
    AnyView view;
    ui::Offset inside;
    ui::Offset outside;
    std::uint32_t colour;
  };
  // Each view is drawn 40 by 20. The circle has radius 10 around (20, 10), so it spans x from 10
  // to 30 and leaves (2, 10) empty. The point (0.5, 0.5) lies about 13.4 from the centre of the
  // capsule's end, whose radius is 10, and about 7.8 from the centre of the rounded corner, whose
  // radius is 6.
  const Case cases[] = {
      {"rectangle in the foreground colour", viewkit::Rectangle(), {1, 1}, {-1, -1}, 0xFF000000},
      {"circle of the shorter side",
       viewkit::Circle().fill(ui::Color(0xFFFF0000)),
       {20, 10},
       {2, 10},
       0xFFFF0000},
      {"capsule", viewkit::Capsule().fill(ui::Color(0xFF00FF00)), {20, 10}, {0.5, 0.5}, 0xFF00FF00},
      {"rounded rectangle",
       viewkit::RoundedRectangle(6).fill(ui::Color(0xFF0000FF)),
       {20, 1},
       {0.5, 0.5},
       0xFF0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = viewkit::renderView(c.view.frame({.width = 40, .height = 20}), {40, 20});
    EXPECT_EQ(s->pixelAtLogical(c.inside), c.colour);
    // A negative offset marks a shape without an outside point: the rectangle covers the whole
    // picture.
    if (c.outside.dx >= 0) {
      EXPECT_EQ(alphaOf(s->pixelAtLogical(c.outside)), 0u);
    }
  }
}

TEST(ShapeTest, ALinearGradientRunsFromStartToEnd) {
  runtime::testing::FakeLoop loop;
  viewkit::LinearGradient gradient({ui::Color(0xFF000000), ui::Color(0xFFFFFFFF)},
                                   viewkit::UnitPoint::top(), viewkit::UnitPoint::bottom());
  auto s = viewkit::renderView(AnyView(gradient).frame({.width = 10, .height = 100}), {10, 100});
  // The lowest byte is the blue channel, which is enough here because black, white and the greys
  // between them have equal channels.
  const auto top = s->pixelAtLogical({5, 1}) & 0xFF;
  const auto middle = s->pixelAtLogical({5, 50}) & 0xFF;
  const auto bottom = s->pixelAtLogical({5, 99}) & 0xFF;
  EXPECT_LT(top, 10u);
  // Halfway down, the channel should be near half of 255; the margin leaves room for sampling and
  // rounding.
  EXPECT_NEAR(static_cast<double>(middle), 128, 8);
  EXPECT_GT(bottom, 245u);
  // A gradient of one colour or of stops out of order still draws.
  viewkit::LinearGradient odd({{ui::Color(0xFFFF0000), 0.8}, {ui::Color(0xFF0000FF), 0.2}},
                              viewkit::UnitPoint::leading(), viewkit::UnitPoint::trailing());
  // A stop below the one before it is raised to that one's position, so 0.8, 0.2 becomes 0.8, 0.8
  // and the positions never decrease.
  EXPECT_EQ(odd.toUi()->stops, (std::vector<double>{0.8, 0.8}));
  EXPECT_NO_THROW(viewkit::renderView(
      viewkit::LinearGradient({ui::Color(0xFF00FF00)}, viewkit::UnitPoint::top(),
                              viewkit::UnitPoint::bottom()),
      {10, 10}));
}

// An intent with a single parameter, so the test can follow a value from the button to the
// performer.
class PlayIntent : public appintents::IntentWith<PlayIntent, appintents::AudioPlaybackIntent> {
 public:
  explicit PlayIntent(std::string id) { audioID.set(std::move(id)); }
  std::string typeName() const override { return "PlayIntent"; }
  std::string title() const override { return "Play"; }
  std::vector<appintents::IntentParameterValue> parameters() const override {
    return {audioID.record()};
  }
  // Completes at once with a default result; the test looks at what the performer recorded, not at
  // an effect of the intent.
  runtime::Future<appintents::IntentResult> perform() const override {
    return runtime::Future<appintents::IntentResult>::value({});
  }
  // The default initialiser runs before the constructor's body, so the parameter already has its
  // name when the body sets its value.
  appintents::IntentParameter<std::optional<std::string>> audioID{"audioID"};
};

TEST(ButtonTest, TapsRunTheActionHandTheIntentOnAndOpenLinksThroughTheHost) {
  ui::testing::WidgetTester tester;
  // Shared with the environment, so the test can read the invocations after the views have used
  // it.
  auto recorder = std::make_shared<appintents::RecordingIntentPerformer>();
  std::vector<std::string> opened;
  int taps = 0;
  viewkit::EnvironmentValues env;
  env.intentPerformer = recorder;
  env.openURL = [&](const foundation::URL& url) { opened.push_back(url.absoluteString()); };
  // The same view value is shown twice below, first with the hooks and then with a default
  // environment, so only the environment differs between the two parts.
  auto view = viewkit::VStack(
      {viewkit::Button([&] { ++taps; }, Text("action")),
       viewkit::Button(PlayIntent("ep-9"), Text("intent")).buttonStyle(viewkit::ButtonStyle::plain),
       viewkit::Link(*foundation::URL::URLWithString("app://open/1"), Text("link"))});
  showView(tester, view, {200, 200}, env);
  tester.tap(ui::testing::find::text("action"));
  tester.tap(ui::testing::find::text("intent"));
  tester.tap(ui::testing::find::text("link"));
  tester.flush();
  EXPECT_EQ(taps, 1);
  ASSERT_EQ(recorder->invocations().size(), 1u);
  EXPECT_EQ(recorder->invocations()[0].typeName, "PlayIntent");
  // The string given to the intent's constructor arrives as the recorded value of its first
  // parameter.
  EXPECT_EQ(recorder->invocations()[0].parameters[0].value,
            appintents::IntentValue{std::string("ep-9")});
  EXPECT_EQ(opened, std::vector<std::string>{"app://open/1"});

  // Without a performer or a URL hook a tap does nothing and breaks nothing.
  showView(tester, view, {200, 200});
  tester.tap(ui::testing::find::text("intent"));
  tester.tap(ui::testing::find::text("link"));
  // The one invocation is from the first showing; a second would mean that the button still used
  // the earlier environment.
  EXPECT_EQ(recorder->invocations().size(), 1u);
}

TEST(ButtonTest, TheAutomaticStyleTintsTheLabelAndPlainLeavesIt) {
  ui::testing::WidgetTester tester;
  // Reads the colour from the text widget's style, which is where the button style's effect on its
  // label shows, without drawing any pixels.
  auto colourOf = [&](const char* text) {
    return tester.widget<ui::Text>(ui::testing::find::text(text)).style->color;
  };
  showView(tester,
           viewkit::VStack(
               {viewkit::Button([] {}, Text("tinted")),
                viewkit::Button([] {}, Text("plain")).buttonStyle(viewkit::ButtonStyle::plain)}),
           {200, 200});
  EXPECT_EQ(colourOf("tinted"), viewkit::kAccentColor);
  EXPECT_EQ(colourOf("plain"), ui::Color(0xFF000000));
}

TEST(TimerTextTest, CountsFromItsDateInMinutesAndHours) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // The sign is dropped, so 93 seconds before and after the date both read 1:33. Hours appear from
  // 3600 seconds on and do not wrap at a day: 90061 = 25 * 3600 + 1 * 60 + 1 gives 25:01:01.
  for (const Case& c : {Case{0, "0:00"}, Case{93, "1:33"}, Case{-93, "1:33"}, Case{3599, "59:59"},
                        Case{3600, "1:00:00"}, Case{90061, "25:01:01"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(viewkit::timerText(runtime::seconds(c.seconds)), c.text);
  }
  ui::testing::WidgetTester tester;
  const auto start = runtime::FakeClock::kDefaultStart;
  viewkit::EnvironmentValues env;
  // This adds up to 93.9 seconds after the start. The expected 1:33 shows that the fraction is
  // dropped, as rounding would give 1:34.
  env.now = start + runtime::seconds(83) + runtime::milliseconds(900) + runtime::seconds(10);
  showView(tester, viewkit::TimerText(start), {200, 50}, env);
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"1:33"});
  // Without a moment of its own it reads the loop's clock.
  tester.loop().advance(runtime::seconds(5));
  // The date is taken from the loop's clock after it has advanced, so the distance is 61 seconds,
  // whatever time the loop began at.
  showView(tester, viewkit::TimerText(tester.loop().now() - runtime::seconds(61)), {200, 50});
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"1:01"});
}

TEST(TextTest, KerningWidensTheText) {
  ui::testing::WidgetTester tester;
  showView(tester, tagged(AnyView(Text("abc")).font(viewkit::Font::system(10)), "t"), {200, 50});
  const double plain = tester.getSize(find("t")).width;
  showView(tester, tagged(AnyView(Text("abc")).font(viewkit::Font::system(10)).kerning(5), "t"),
           {200, 50});
  // Asks only for a wider text, not an exact width, so the check does not depend on whether
  // spacing also follows the last letter.
  EXPECT_GT(tester.getSize(find("t")).width, plain);
}

// A line height holds whichever font draws the glyphs: a script the font lacks keeps the lines.
TEST(TextTest, ALineHeightHoldsForEveryScript) {
  // The current engine is shared by everything that measures text, so the previous one is kept and
  // put back at the end. Real fonts are needed here because the test is about scripts drawn with
  // different fonts.
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::testing::WidgetTester tester;
  // The last case mixes three scripts in one text, so lines that may be drawn with different fonts
  // must still add up evenly.
  const std::pair<const char*, int> cases[] = {
      {"ab\ncd", 2}, {"가나\n다라", 2}, {"ไก่\nไข่", 2}, {"ab\n가나\nไก่", 3}};
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(text);
    showView(tester,
             tagged(AnyView(Text(text)).font(viewkit::Font::system(10)).lineHeight(1.25), "t"),
             {200, 100});
    // Each line is 10 * 1.25 = 12.5 points high, so two lines take 25 and three take 37.5; half a
    // point is allowed for rounding.
    EXPECT_NEAR(tester.getSize(find("t")).height, lines * 12.5, 0.5);
  }
  // The checks above are EXPECT, which carry on after a failure; an ASSERT would return before
  // this line and leave the engine in place for later tests.
  ui::TextEngine::setCurrent(previous);
}

}  // namespace
