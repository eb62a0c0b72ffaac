/*
 * Checks how the pull-to-refresh header, the footer, their loading mark and the end mark look in
 * given indicator states. No scrolling takes place: pulled() builds a state by hand, show() pumps
 * the widget with it, and the result is read from widget sizes or from the drawing commands of the
 * last frame through drawn(). Time moves only when a test pumps it, so the spinner can be checked
 * at exact milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "module/widgets/refresh/nmb_refresh_header.hpp"
#include "module/widgets/refresh/refresh_loading.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"

namespace app {
namespace refresh_indicator_test {

namespace find = ui::testing::find;
using refresh::IndicatorMode;
using refresh::IndicatorResult;
using refresh::IndicatorState;
using Op = ui::RecordingCanvas::Op;
constexpr double kPi = std::numbers::pi;

// Placed at the top left corner, so the top and bottom of a widget's rectangle can be compared
// directly with distances inside the indicator.
void show(ui::testing::WidgetTester& t, ui::WidgetPtr widget,
          ui::ThemeMode mode = ui::ThemeMode::system) {
  t.pumpWidget(ui::make<ui::MaterialApp>(
      {.home = ui::make<ui::Align>({.alignment = ui::Alignment::topLeft(), .child = widget}),
       .themeMode = mode}));
}

// Returns copies of the matching commands in drawing order. It sees the last frame alone, so pump
// before calling it.
std::vector<ui::RecordingCanvas::Command> drawn(ui::testing::WidgetTester& t, Op op) {
  std::vector<ui::RecordingCanvas::Command> out;
  for (const auto& c : t.lastFrame().commands())
    if (c.op == op) out.push_back(c);
  return out;
}

// The trigger distance of 50 matches the header and footer settings checked below, and the arc's
// growth is measured against it. The result keeps its default; tests that need noMore set it
// afterwards.
IndicatorState pulled(IndicatorMode mode, double offset) {
  return IndicatorState{.mode = mode, .offset = offset, .triggerOffset = 50};
}

TEST(RefreshIndicators, TheSettingsOfHeaderAndFooter) {
  const auto header = NMBRefreshHeader::defaultSettings();
  EXPECT_EQ(header.triggerOffset, 50);
  EXPECT_FALSE(header.clamping);
  EXPECT_EQ(header.processedDuration, runtime::Duration(0));
  EXPECT_EQ(header.position, refresh::IndicatorPosition::behind);
  EXPECT_EQ(header.extent, 52);
  // The position given to the constructor must come through in the settings; the
  // default-constructed footer at the end falls back to behind.
  const NMBRefreshFooter footer(refresh::IndicatorPosition::locator, true);
  EXPECT_EQ(footer.settings().triggerOffset, 50);
  EXPECT_EQ(footer.settings().processedDuration, runtime::Duration(0));
  EXPECT_EQ(footer.settings().infiniteOffset, 300);
  EXPECT_EQ(footer.settings().position, refresh::IndicatorPosition::locator);
  EXPECT_EQ(NMBRefreshFooter().settings().position, refresh::IndicatorPosition::behind);
}

TEST(RefreshIndicators, APullDrawsAnArcThatGrowsUpToTheTriggerDistance) {
  struct Case {
    double offset;
    double sweep;
  };
  // Sweep: min(1, offset / 50) * 1.2 pi + pi / 2.
  const std::vector<Case> cases = {{0, kPi / 2}, {25, 0.6 * kPi + kPi / 2}, {120, 1.7 * kPi}};
  // At 25, half the trigger distance, the sweep is 0.5 * 1.2 pi + 0.5 pi = 1.1 pi. At 120 the
  // fraction is capped at 1, which gives 1.7 pi, so pulling further no longer changes the arc.
  for (const Case& c : cases) {
    SCOPED_TRACE("pulled " + std::to_string(c.offset));
    ui::testing::WidgetTester t;
    show(t, ui::make<NMBRefreshHeaderWidget>({.state = pulled(IndicatorMode::drag, c.offset)}));
    // The box is the pull plus 52 tall, the mark at its bottom edge.
    EXPECT_DOUBLE_EQ(t.getSize(find::byType<NMBRefreshHeaderWidget>()).height, c.offset + 52);
    EXPECT_DOUBLE_EQ(t.getRect(find::byType<RefreshLoading>()).bottom, c.offset + 52);
    const auto arcs = drawn(t, Op::drawArc);
    // Exactly one arc, asserted because the lines below index into the list.
    ASSERT_EQ(arcs.size(), 1u);
    // For an arc, a is the start angle and b the sweep. Minus pi is the leftmost point, and a
    // positive sweep runs clockwise from there over the top.
    EXPECT_NEAR(arcs[0].a, -kPi, 1e-9);
    EXPECT_NEAR(arcs[0].b, c.sweep, 1e-9);
    EXPECT_EQ(arcs[0].paint.color, ui::Color(0xFFC5C5C5));
    EXPECT_EQ(arcs[0].paint.strokeWidth, 2.5);
    EXPECT_EQ(arcs[0].paint.strokeCap, ui::StrokeCap::round);
    // Circles are the eyes of the smile, which belongs to processing and must not show during a
    // pull.
    EXPECT_TRUE(drawn(t, Op::drawCircle).empty());
  }
}

TEST(RefreshIndicators, TheSpinnerSmilesForTheLastThirdOfEachPeriod) {
  ui::testing::WidgetTester t;
  show(t, ui::make<RefreshLoading>({.mode = IndicatorMode::processing}));
  // Times count from the start, not from the previous step. The last two fall in the second
  // period: 1900 is 100 ms into it and plain, 3100 is 1300 ms into it and smiling again.
  struct Step {
    int atMs;
    bool smiling;
  };
  // Each period is 1800 ms; the angle passes pi at 1200 ms.
  const std::vector<Step> steps = {{0, false},   {600, false},  {1100, false}, {1300, true},
                                   {1790, true}, {1900, false}, {3100, true}};
  int now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("at " + std::to_string(s.atMs) + " ms");
    // The pump takes a span, so the absolute time is turned into the difference from the step
    // before. Steps must therefore stay in ascending order.
    t.pump(runtime::milliseconds(s.atMs - now));
    now = s.atMs;
    const auto arcs = drawn(t, Op::drawArc);
    const auto dots = drawn(t, Op::drawCircle);
    ASSERT_EQ(arcs.size(), 1u);
    if (s.smiling) {
      // The smile runs from 0.06 pi to 0.94 pi, which is symmetric about the lowest point of the
      // circle.
      EXPECT_NEAR(arcs[0].a, 0.06 * kPi, 1e-9);
      EXPECT_NEAR(arcs[0].b, 0.88 * kPi, 1e-9);
      ASSERT_EQ(dots.size(), 2u);
      // r = 11: the eyes at x 1.8r and 0.2r, half a radius from the top.
      EXPECT_NEAR(dots[0].p1.dx, 19.8, 1e-9);
      EXPECT_NEAR(dots[1].p1.dx, 2.2, 1e-9);
      EXPECT_NEAR(dots[0].p1.dy, 5.5, 1e-9);
      EXPECT_EQ(dots[0].a, 2);
    } else {
      // The same sweep as a full pull reaches, so the arc keeps its length when loading takes over
      // from the drag.
      EXPECT_NEAR(arcs[0].b, 1.7 * kPi, 1e-9);
      EXPECT_TRUE(dots.empty());
    }
  }
  // 22 by 22 with 10 above and below.
  EXPECT_EQ(t.getSize(find::byType<RefreshLoading>()), ui::Size(22, 42));
}

TEST(RefreshIndicators, TheFooterTakesRoomOnlyWhileLoadingOrForTheEndMark) {
  struct Case {
    const char* name;
    IndicatorState state;
    bool showEndMark;
    double height;
    bool endMark;
    bool loading;
  };
  // Nothing is pulled here, so any height the footer takes comes from the end mark itself.
  IndicatorState noMore = pulled(IndicatorMode::inactive, 0);
  noMore.result = IndicatorResult::noMore;
  IndicatorState noMorePulled = pulled(IndicatorMode::drag, 80);
  noMorePulled.result = IndicatorResult::noMore;
  // The footer is as tall as the pull, except that the end mark needs at least its own 50: at
  // offset 0 it still takes 50, and at 80 it follows the pull. The first row shows that asking for
  // the mark is not enough; the result must be noMore as well.
  const std::vector<Case> cases = {
      {"nothing pulled", pulled(IndicatorMode::inactive, 0), true, 0, false, false},
      {"pulled", pulled(IndicatorMode::drag, 30), false, 30, false, true},
      {"loading", pulled(IndicatorMode::processing, 50), false, 50, false, true},
      {"no more without the mark", noMore, false, 0, false, false},
      {"no more with the mark", noMore, true, 50, true, false},
      {"no more with the mark, pulled", noMorePulled, true, 80, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::WidgetTester t;
    show(t, ui::make<NMBRefreshFooterWidget>({.state = c.state, .showEndMark = c.showEndMark}));
    EXPECT_DOUBLE_EQ(t.getSize(find::byType<NMBRefreshFooterWidget>()).height, c.height);
    EXPECT_EQ(find::byType<NMBRefreshEndMark>().exists(), c.endMark);
    EXPECT_EQ(find::byType<RefreshLoading>().exists(), c.loading);
    if (c.loading) {
      // Holds at heights 30 and 50 alike, so the loading mark keeps its distance from the top
      // edge, whereas the header's mark sits at the bottom of its box.
      EXPECT_DOUBLE_EQ(t.getRect(find::byType<RefreshLoading>()).top, 10);
    }
    t.takeErrors();  // the end-mark asset is not installed here
  }
}

TEST(RefreshIndicators, TheEndMarkFollowsThePlatformAppearanceNotTheTheme) {
  // The "?" stands for an image that is not an asset, so the name comparison fails with a readable
  // message instead of dereferencing a null pointer.
  auto assetName = [](ui::testing::WidgetTester& t) {
    const auto& image = t.widget<ui::Image>(find::byType<ui::Image>());
    auto* asset = dynamic_cast<const ui::AssetImage*>(image.image.get());
    return asset ? asset->name() : std::string("?");
  };
  for (bool darkPlatform : {false, true}) {
    SCOPED_TRACE(darkPlatform ? "dark platform" : "light platform");
    ui::testing::WidgetTester t;
    t.setPlatformBrightness(darkPlatform ? ui::Brightness::dark : ui::Brightness::light);
    // The theme stays light in both runs. The dark asset can therefore come only from the platform
    // brightness.
    show(t, ui::make<NMBRefreshEndMark>(), ui::ThemeMode::light);
    EXPECT_EQ(assetName(t), darkPlatform ? "assets/images/ic_thend_label_dark.png"
                                         : "assets/images/ic_thend_label.png");
    EXPECT_DOUBLE_EQ(t.getSize(find::byType<NMBRefreshEndMark>()).height, 50);
    t.takeErrors();
  }
}

}  // namespace refresh_indicator_test
}  // namespace app
