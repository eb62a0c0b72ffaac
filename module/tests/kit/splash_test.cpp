/*
 * Presses widgets that use the custom splash and reads the circles painted in the last frame to
 * check their radius, colour, position and fading. Time passes only through pump, so each test
 * holds, releases or cancels a press and then steps to the moment it wants to see. The last test
 * leaves the splash aside and checks the toggle button's title and its debug output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/splash/nmb_splash.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "module/widgets/splash/toggle_action_button.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/ink_well.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

// The parts of a drawCircle command the tests compare: its a value is the radius, its p1 the
// centre.
struct Circle {
  double radius;
  ui::Color color;
  ui::Offset centre;
};

// Reads the last painted frame, so a change shows up here only after another pump. An empty list
// means that no splash is left.
std::vector<Circle> circles(const ui::testing::WidgetTester& tester) {
  std::vector<Circle> out;
  for (const auto* c : tester.lastFrame().drawCommands()) {
    if (c->op == ui::RecordingCanvas::Op::drawCircle) out.push_back({c->a, c->paint.color, c->p1});
  }
  return out;
}

// The Center lets the box keep the given size instead of filling the view; the expected radii are
// worked out from that width and height.
ui::WidgetPtr sized(double w, double h, ui::WidgetPtr child) {
  return ui::make<ui::Center>(
      {.child = ui::make<ui::SizedBox>({.width = w, .height = h, .child = child})});
}

TEST(NMBSplashControlWidget, FullSizeSplashAtOnceThatFadesIn200MsAfterRelease) {
  // Without a callback the splash must behave just the same; the tap count at the end is the only
  // difference.
  for (const bool withCallback : {true, false}) {
    SCOPED_TRACE(withCallback);
    ui::testing::WidgetTester tester;
    int taps = 0;
    NMBSplashControlWidgetArgs args{.child = ui::make<ui::Text>("确定")};
    if (withCallback) args.onPressed = [&] { ++taps; };
    tester.pumpWidget(sized(120, 44, ui::make<NMBSplashControlWidget>(args)));
    const ui::Rect box = tester.getRect(find::byType<NMBSplashControlWidget>());
    // The pointer stays down until up() is called below, so the held splash can be looked at
    // first.
    auto gesture = tester.startGesture(box.center());
    tester.pump(runtime::milliseconds(100));  // the press timeout: tap down
    tester.pump(runtime::milliseconds(16));
    auto shown = circles(tester);
    // The box is 120 by 44, so the farthest corner lies 60 across and 22 down from the centre:
    // about 63.9, rounded up to 64.
    ASSERT_EQ(shown.size(), 1u);
    // Contained: the distance to the farthest corner, rounded up, from the first frame on.
    EXPECT_EQ(shown[0].radius, std::ceil(std::hypot(60.0, 22.0)));
    // The press overlay at its alpha in whole steps, as the splash's alpha animation counts.
    const ui::Color overlay = NMBColors::light().neutral5.withOpacity(0.24);
    // withAlpha replaces the fraction 0.24 by a whole step: 0.24 * 255 = 61.2, so the painted
    // alpha is 61 of 255. Comparing with the plain overlay would set 0.24 against 61/255.
    EXPECT_EQ(shown[0].color, overlay.withAlpha(overlay.alpha()));
    tester.pump(runtime::milliseconds(500));
    EXPECT_EQ(circles(tester).at(0).radius, shown[0].radius);  // it never grows
    EXPECT_EQ(circles(tester).at(0).color.alpha(), overlay.alpha());

    gesture.up();
    // Shows the release to the widget, so that the fade starts before the clock is moved on.
    tester.pump();
    tester.pump(runtime::milliseconds(100));
    const auto fading = circles(tester);
    ASSERT_EQ(fading.size(), 1u);
    // Halfway through the fade, the alpha must lie strictly between gone and full; the exact value
    // is left open.
    EXPECT_LT(fading[0].color.alpha(), overlay.alpha());
    EXPECT_GT(fading[0].color.alpha(), 0);
    // Together with the 100 ms before, this makes 201 ms, just past the 200 ms fade. The pump
    // after it paints a frame without the finished splash.
    tester.pump(runtime::milliseconds(101));
    tester.pump();
    EXPECT_TRUE(circles(tester).empty());
    EXPECT_EQ(taps, withCallback ? 1 : 0);
  }
}

TEST(NMBSplash, TargetRadiusContainedAndUncontained) {
  // An empty radius leaves the choice to the splash. In the 40 by 30 box a contained one reaches
  // the corner, hypot(20, 15) = 25, and an uncontained one takes 35. A given radius of 10 wins
  // over the corner distance.
  struct Case {
    bool contained;
    std::optional<double> radius;
    double expected;
  };
  for (const auto& c :
       {Case{true, std::nullopt, 25}, Case{false, std::nullopt, 35}, Case{true, 10.0, 10}}) {
    SCOPED_TRACE(c.expected);
    ui::testing::WidgetTester tester;
    tester.pumpWidget(sized(40, 30,
                            ui::make<ui::InkWell>({
                                .onTap = [] {},
                                .splashColor = ui::Color(0xFF000000),
                                .splashFactory = NMBSplash::createFactory(),
                                .radius = c.radius,
                                .containedInkWell = c.contained,
                                .child = ui::make<ui::SizedBox>({}),
                            })));
    tester.tap(find::byType<ui::InkWell>());
    // One frame after the tap the radius is already the final one, so this also shows that the
    // splash does not grow.
    tester.pump();
    ASSERT_EQ(circles(tester).size(), 1u);
    EXPECT_EQ(circles(tester)[0].radius, c.expected);
    tester.pumpAndSettle();
    EXPECT_TRUE(circles(tester).empty());
  }
}

TEST(NMBSplash, AnUncontainedSplashDriftsToTheCentre) {
  ui::testing::WidgetTester tester;
  tester.pumpWidget(sized(100, 100,
                          ui::make<ui::InkWell>({
                              .onTap = [] {},
                              .splashColor = ui::Color(0xFF000000),
                              .splashFactory = NMBSplash::createFactory(),
                              .containedInkWell = false,
                              .child = ui::make<ui::SizedBox>({}),
                          })));
  const ui::Rect box = tester.getRect(find::byType<ui::InkWell>());
  // Pressed near the corner, 10 in from the left and top, to leave the splash a long way to drift.
  auto gesture = tester.startGesture(box.topLeft() + ui::Offset{10, 10});
  tester.pump(runtime::milliseconds(100));
  // A minimal step that yields a frame to read the starting point from, while the drift has hardly
  // begun.
  tester.pump(runtime::milliseconds(1));
  const auto start = circles(tester).at(0).centre;
  tester.pump(runtime::milliseconds(500));
  const auto later = circles(tester).at(0).centre;
  EXPECT_GT(later.dx, start.dx);
  // 50 is the middle of the 100 wide box, so after 500 ms the splash is on its way but has not
  // arrived.
  EXPECT_LT(later.dx, 50);
  // Ends the press without a tap; the splash must disappear in this case too.
  gesture.cancel();
  tester.pumpAndSettle();
  EXPECT_TRUE(circles(tester).empty());
}

TEST(ToggleActionButton, TitleFollowsTheState) {
  std::vector<std::string> printed;
  // The sink writes into the local vector by reference, so the previous one must be put back
  // before the test ends. Keep to EXPECT here: a failing ASSERT would return early and skip the
  // restore.
  auto previous = runtime::setDebugPrintSink([&](std::string_view s) { printed.emplace_back(s); });
  ui::testing::WidgetTester tester;
  int presses = 0;
  struct Case {
    ToggleState state;
    std::string onTitle;
    std::string shown;
  };
  // The order matters: the last case leaves the button on and showing "取消", which the tap after
  // the loop looks for.
  for (const auto& c :
       {Case{ToggleState::off, "取消", "清除"}, Case{ToggleState::on, "取消", "取消"},
        // While on it reads "取消", whatever onTitle holds.
        Case{ToggleState::on, "完成", "取消"}}) {
    SCOPED_TRACE(c.shown);
    // The same tester is pumped each time, so the later cases also check that an existing button
    // takes over new arguments.
    tester.pumpWidget(ui::make<ui::Center>({.child = ui::make<ToggleActionButton>({
                                                .state = c.state,
                                                .onTitle = c.onTitle,
                                                .offTitle = "清除",
                                                .onPressed = [&] { ++presses; },
                                            })}));
    EXPECT_TRUE(find::text(c.shown).exists());
    EXPECT_FALSE(find::text("完成").exists());
    EXPECT_TRUE(find::byType<NMBCommonButton>().exists());
  }
  tester.tap(find::text("取消"));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(toString(ToggleState::on), "ToggleState.on");
  // Searches the whole output, because other messages may have been printed as well.
  EXPECT_NE(std::find(printed.begin(), printed.end(), "button state build"), printed.end());
  runtime::setDebugPrintSink(previous);
}

}  // namespace
}  // namespace app
