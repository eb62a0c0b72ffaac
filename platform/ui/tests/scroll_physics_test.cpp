/*
 * Exercises the arithmetic of scrolling without widgets: simulations, which give a position for a
 * time, and physics, which decide how a drag, a boundary or a release is treated. The simulation
 * tests step through time until the motion reports itself done and look at where it ended. The
 * physics tests pass in hand-made metrics and check the returned number, or run the simulation
 * that the physics created for a release. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/runtime/errors.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"
#include "platform/ui/scrolling/bouncing_scroll_simulation.hpp"
#include "platform/ui/scrolling/clamping_scroll_physics.hpp"
#include "platform/ui/scrolling/clamping_scroll_simulation.hpp"
#include "platform/ui/scrolling/friction_simulation.hpp"
#include "platform/ui/scrolling/page_scroll_physics.hpp"
#include "platform/ui/scrolling/spring_simulation.hpp"

namespace {

using ui::ScrollMetrics;

// The range starts at 0 in all the metrics made here. Pixels below 0 or above max are allowed and
// stand for an overscroll.
ScrollMetrics metrics(double pixels, double max = 1000, double viewport = 600) {
  return {0, max, pixels, viewport, ui::AxisDirection::down, 1.0};
}

// Runs a simulation until done (at most 10 s) and answers where it ended and how long it took.
std::pair<double, double> settle(const ui::Simulation& s) {
  // Advances by sixtieths of a second and reads the position at the first step that is done. A
  // returned time of 10 or more means it never came to rest.
  double t = 0;
  while (!s.isDone(t) && t < 10) t += 1.0 / 60;
  return {s.x(t), t};
}

TEST(ScrollSimulation, SpringsOfEveryDampingComeToRestAtTheirEnd) {
  struct Case {
    double ratio;
    ui::SpringType type;
  };
  for (Case c : {Case{1.0, ui::SpringType::criticallyDamped},
                 Case{0.5, ui::SpringType::underDamped}, Case{2.0, ui::SpringType::overDamped}}) {
    auto spring = ui::SpringDescription::withDampingRatio(1, 100, c.ratio);
    // From 0 to 300 with no starting speed. The position tolerance of 0.01 is also the margin
    // allowed for the end below.
    ui::SpringSimulation s(spring, 0, 300, 0, {0.01, 1e-3, 0.01});
    EXPECT_EQ(s.type(), c.type) << c.ratio;
    EXPECT_DOUBLE_EQ(s.x(0), 0);
    auto [x, t] = settle(s);
    EXPECT_NEAR(x, 300, 0.01) << c.ratio;
    // Shows that the spring really finished and did not just run out of steps.
    EXPECT_LT(t, 10) << c.ratio;
  }
}

TEST(ScrollSimulation, ScrollSpringStopsExactlyAtTheEnd) {
  ui::ScrollSpringSimulation s(ui::SpringDescription::withDampingRatio(0.5, 100, 1.1), 1100, 1000,
                               0, ui::Tolerance::forDevicePixelRatio(3));
  auto [x, t] = settle(s);
  // Exact, where the plain spring above is only near its end: a list must not rest a fraction
  // outside its range.
  EXPECT_EQ(x, 1000);
  // Guards against the trivial way of being exact, which is to jump there at once.
  EXPECT_GT(t, 0.1);
}

TEST(ScrollSimulation, FrictionComesToRestAtFinalXAndKnowsWhenItPassesAPoint) {
  ui::FrictionSimulation s(0.135, 100, 1000);
  // After 20 seconds the remaining movement is far below the margin, so x has met its limit.
  EXPECT_NEAR(s.x(20), s.finalX(), 1e-6);
  // Time and position must be inverses of each other: the time found for 300 has to lead back to
  // 300.
  double t = s.timeAtX(300);
  EXPECT_NEAR(s.x(t), 300, 1e-9);
  // A point beyond the resting place is never reached, and neither is 50, which lies behind the
  // start at 100. Both answer with infinity instead of a made-up time.
  EXPECT_TRUE(std::isinf(s.timeAtX(s.finalX() + 1)));
  EXPECT_TRUE(std::isinf(s.timeAtX(50)));
  EXPECT_THROW(ui::FrictionSimulation(1.5, 0, 0), runtime::ArgumentError);
}

TEST(ScrollSimulation, BouncingFlingPastTheEndSpringsBackToIt) {
  ui::BouncingScrollSimulation s(ui::SpringDescription::withDampingRatio(0.5, 100, 1.1), 900, 3000,
                                 0, 1000, ui::Tolerance::forDevicePixelRatio(1));
  double peak = 0;
  double t = 0;
  // Steps by hand rather than through settle, because the highest point on the way matters as well
  // as the end.
  for (; !s.isDone(t) && t < 10; t += 1.0 / 60) peak = std::max(peak, s.x(t));
  EXPECT_GT(peak, 1000);  // it did overshoot
  EXPECT_EQ(s.x(t), 1000);
  // Starting out of range: straight back.
  ui::BouncingScrollSimulation back(ui::SpringDescription::withDampingRatio(0.5, 100, 1.1), -80, 0,
                                    0, 1000);
  EXPECT_EQ(settle(back).first, 0);
}

TEST(ScrollSimulation, ClampingFlingSlowsDownAndStops) {
  ui::ClampingScrollSimulation s(0, 2000);
  EXPECT_GT(s.duration(), 0);
  EXPECT_GT(s.distance(), 0);
  EXPECT_DOUBLE_EQ(s.x(0), 0);
  EXPECT_DOUBLE_EQ(s.x(s.duration()), s.distance());
  // Half the speed check: the fling must be slower midway than at its start.
  EXPECT_GT(s.dx(0), s.dx(s.duration() / 2));
  EXPECT_TRUE(s.isDone(s.duration()));
  // With no speed there is nothing to slow down, so the position stays at 5 at any time asked.
  ui::ClampingScrollSimulation still(5, 0);
  EXPECT_EQ(still.x(1), 5);
  EXPECT_EQ(still.dx(1), 0);
}

TEST(ScrollPhysics, BouncingResistsDragsPastAnEndAndFreesThemInside) {
  ui::BouncingScrollPhysics p;
  // At 500 of 1000 the drag is in range and passes through unchanged.
  EXPECT_EQ(p.applyPhysicsToUserOffset(metrics(500), 40), 40);
  // 60 past the end, dragging further out: less than the finger moved.
  double resisted = p.applyPhysicsToUserOffset(metrics(1060), -40);
  EXPECT_LT(std::abs(resisted), 40);
  EXPECT_LT(resisted, 0);
  // The further out, the stronger the resistance.
  EXPECT_LT(std::abs(p.applyPhysicsToUserOffset(metrics(1300), -40)), std::abs(resisted));
  // The result is the part of the move that is refused. Zero lets the position go 200 past the
  // end, which is what makes a bounce possible.
  EXPECT_EQ(p.applyBoundaryConditions(metrics(1000), 1200), 0);
  EXPECT_EQ(ui::BouncingScrollPhysics::frictionFactor(0), 0.52);
}

TEST(ScrollPhysics, ClampingRefusesTheMovePastEitherEnd) {
  ui::ClampingScrollPhysics p;
  struct Case {
    double pixels, value, overscroll;
  };
  // The answer is how far the move goes past the end, with its sign: 900 to 1100 refuses 100, 100
  // to -50 refuses -50, and 1000 to 990 leads inwards and refuses nothing.
  for (Case c : {Case{500, 600, 0}, Case{100, -50, -50}, Case{0, -10, -10}, Case{900, 1100, 100},
                 Case{1000, 1010, 10}, Case{1000, 990, 0}}) {
    EXPECT_EQ(p.applyBoundaryConditions(metrics(c.pixels), c.value), c.overscroll)
        << c.pixels << " -> " << c.value;
  }
  // Already at the end and flung further out, so there is nowhere to go and no simulation.
  EXPECT_EQ(p.createBallisticSimulation(metrics(1000), 500), nullptr);
  EXPECT_NE(p.createBallisticSimulation(metrics(500), 500), nullptr);
  // Starting 80 out of range, it gets a simulation even without any speed, to bring it back to
  // 1000.
  auto back = p.createBallisticSimulation(metrics(1080), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(settle(*back).first, 1000);
}

TEST(ScrollPhysics, ChainsDeferToTheirParentsAndDescribeThemselves) {
  auto chain = std::make_shared<ui::ClampingScrollPhysics>()->applyTo(
      std::make_shared<ui::AlwaysScrollableScrollPhysics>());
  EXPECT_EQ(chain->describeChain(), "ClampingScrollPhysics -> AlwaysScrollableScrollPhysics");
  // A range of 0 to 0, as with content that fits its view.
  ScrollMetrics empty = metrics(0, 0);
  // Clamping leaves this question to its parent, which accepts; the plain physics below refuses
  // the same metrics.
  EXPECT_TRUE(chain->shouldAcceptUserOffset(empty));
  EXPECT_FALSE(ui::ScrollPhysics().shouldAcceptUserOffset(empty));
  // Refused although there is a range of 1000 to scroll.
  EXPECT_FALSE(ui::NeverScrollableScrollPhysics().shouldAcceptUserOffset(metrics(10)));
  EXPECT_EQ(ui::ScrollPhysics::platformDefault()->describeChain(),
            "BouncingScrollPhysics -> RangeMaintainingScrollPhysics");
}

TEST(ScrollPhysics, RangeMaintainingClampsARestingPositionWhenTheContentShrinks) {
  ui::RangeMaintainingScrollPhysics p;
  // The list lost rows while resting at 900: back inside the new range.
  EXPECT_EQ(p.adjustPositionForNewDimensions(metrics(900), metrics(900, 400), false, 0), 400);
  // While a drag or fling moves it, it is left alone.
  EXPECT_EQ(p.adjustPositionForNewDimensions(metrics(900), metrics(900, 400), true, 0), 900);
  // An overscroll that was already there stays while the range is the same.
  EXPECT_EQ(p.adjustPositionForNewDimensions(metrics(1050), metrics(1050), false, 0), 1050);
}

TEST(ScrollPhysics, PagesSettleOnTheNearestPageOrTheNextInTheFlingsDirection) {
  ui::PageScrollPhysics p(ui::ScrollPhysics::platformDefault());
  // Pages of 400 in a range of 1200. The position 380 is page 0.95, so at rest it goes to page 1,
  // at 400.
  auto m = metrics(380, 1200, 400);
  auto still = p.createBallisticSimulation(m, 0);
  ASSERT_NE(still, nullptr);
  EXPECT_NEAR(settle(*still).first, 400, 0.5);
  // 410 is nearest to page 1 as well, but the forward fling carries it to page 2, at 800.
  auto fling = p.createBallisticSimulation(metrics(410, 1200, 400), 800);
  ASSERT_NE(fling, nullptr);
  EXPECT_NEAR(settle(*fling).first, 800, 0.5);
}

}  // namespace
