/*
 * Covers the module's general helpers: emptiness of channel values, one-line texts, image and
 * divider builders, screen metrics and the stopping of a bouncing list. The plain functions run
 * through tables. The builders are pumped into a widget tree and read back from it, both as widget
 * settings and as laid-out sizes. Screen metrics come through the app's global navigator key, so
 * that test resets the globals before and after itself.
 */
#include "module/utils/utils.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/circle_avatar.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

// Zero counts as empty in both number types, and -0.0 equals 0.0. NaN equals nothing, so it is a
// value, and so are the text "0" and empty lists and maps.
TEST(IsNullOrEmpty, AbsentEmptyFalseAndZeroOnly) {
  const std::vector<std::pair<channels::Value, bool>> cases = {
      {channels::Value(), true},
      {channels::Value(std::string()), true},
      {channels::Value(false), true},
      {channels::Value(std::int64_t{0}), true},
      {channels::Value(0.0), true},
      {channels::Value(-0.0), true},
      {channels::Value(std::string(" ")), false},
      {channels::Value(std::string("0")), false},
      {channels::Value(true), false},
      {channels::Value(std::int64_t{1}), false},
      {channels::Value(std::numeric_limits<double>::quiet_NaN()), false},
      {channels::Value(channels::ValueList{}), false},
      {channels::Value(channels::ValueMap{}), false},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.toString());
    EXPECT_EQ(isNullOrEmpty(value), expected);
  }
  EXPECT_TRUE(isNullOrEmpty(std::optional<std::string>()));
  EXPECT_TRUE(isNullOrEmpty(std::optional<std::string>("")));
  EXPECT_FALSE(isNullOrEmpty(std::optional<std::string>(" ")));
}

// A run of breaks with the blanks around it collapses as a whole, so "\r\n\r\n" between two words
// leaves one space. Vertical tab, form feed, U+0085, U+2028 and U+2029 count as breaks too, but
// the no-break space U+00A0 is not trimmed.
TEST(OneLineText, LineBreaksAndTheSpaceAroundThemBecomeOneSpaceAndNoneAtTheEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"兑换", "兑换"},
      {" 礼品店 ", " 礼品店 "},  // no line break: as it is, spaces and all
      {"", ""},
      {"\n兑换\n", "兑换"},
      {"\r\n 立即 \r\n\r\n 兑换 \t\n", "立即 兑换"},
      {"第一行\v第二行\f第三行", "第一行 第二行 第三行"},
      {"\u0085兑换\u2028小东西\u2029", "兑换 小东西"},
      {"\n \n\t\n", ""},
      {"兑换\u0001\u00a0\n😀", "兑换\u0001\u00a0 😀"},  // other characters are kept
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(oneLineText(text), expected);
  }
}

// Builds `build` under a plain Center; the host answers every image with a small PNG.
class UtilsWidgetTest : public ::testing::Test {
 protected:
  UtilsWidgetTest() {
    imagekit::Bitmap bitmap(2, 2);
    m.host.replyValue("image.loadUrl",
                      channels::Value(imagekit::ImageCodersManager::shared().encode(
                          bitmap, imagekit::ImageFormat::png)));
  }
  // The helpers need a BuildContext, which the Builder supplies below the media query. Center lets
  // the child take its own size, so getSize measures the helper's result and not the screen.
  void pump(std::function<ui::WidgetPtr(ui::BuildContext&)> build) {
    tester.pumpWidget(ui::make<ui::ViewMediaQuery>(
        {.child = ui::make<ui::Center>({.child = ui::make<ui::Builder>({.builder = build})})}));
  }
  testing::ModuleTester m;
  // Refers into m, which is therefore declared first.
  ui::testing::WidgetTester& tester = m.tester;
};

// A circle takes half of the shorter side as its radius: 74 by 50 gives 25 and 40 by 90 gives 20.
// Without options the radius is 6.
TEST_F(UtilsWidgetTest, RoundImageCorners) {
  struct Case {
    double width, height;
    RoundImageOptions options;
    double radius;
  };
  for (const auto& c : std::vector<Case>{{74, 50, {.isCircle = true}, 25},
                                         {74, 50, {}, 6},
                                         {40, 90, {.isCircle = true}, 20},
                                         {40, 40, {.radius = 10}, 10}}) {
    SCOPED_TRACE(c.radius);
    pump([&](ui::BuildContext& context) {
      return Utils::buildRoundImage(context, std::nullopt, c.width, c.height, c.options);
    });
    const auto& clip = tester.widget<ui::ClipRRect>(find::byType<ui::ClipRRect>());
    EXPECT_EQ(clip.borderRadius, ui::BorderRadius::circular(c.radius));
    EXPECT_EQ(tester.getSize(find::byType<ui::ClipRRect>()), (ui::Size{c.width, c.height}));
    const auto& box = tester.widget<ui::Container>(find::byType<ui::Container>().first());
    EXPECT_EQ(box.decoration->color, NMBColors::light().neutral8);
    EXPECT_EQ(box.foregroundDecoration->border, ui::Border::all(NMBColors::light().overlay3, 0.5));
  }
}

// The border is taken out of the given radius, not added to it: 35 stays 70 across outside, and
// the inner avatar shrinks to radius 34, or 68 across.
TEST_F(UtilsWidgetTest, CircleAvatarWithAndWithoutBorder) {
  pump([](ui::BuildContext& context) {
    return Utils::buildCircleAvatar(context, "https://img.example/a.png", 35,
                                    {.borderColor = ui::Color(0xFFFF0000)});
  });
  EXPECT_EQ(tester.getSize(find::byType<ui::Container>().first()), (ui::Size{70, 70}));
  const auto& inner = tester.widget<ui::CircleAvatar>(find::byType<ui::CircleAvatar>());
  EXPECT_EQ(inner.radius, 34);
  EXPECT_EQ(inner.backgroundColor, NMBColors::light().neutral7);
  EXPECT_EQ(tester.getSize(find::byType<ui::CircleAvatar>()), (ui::Size{68, 68}));

  pump([](ui::BuildContext& context) { return Utils::buildCircleAvatar(context, {}, 20); });
  const auto& plain = tester.widget<ui::CircleAvatar>(find::byType<ui::CircleAvatar>());
  EXPECT_EQ(plain.radius, 20);
  EXPECT_FALSE(plain.backgroundColor.has_value());
  EXPECT_EQ(tester.getSize(find::byType<ui::CircleAvatar>()), (ui::Size{40, 40}));
}

TEST_F(UtilsWidgetTest, DividerIsOnePhysicalPixelInAHalfPointBox) {
  tester.setDevicePixelRatio(3);
  double thickness = 0;
  pump([&](ui::BuildContext& context) {
    // Read inside the build because the thickness depends on the context's pixel ratio: one pixel
    // at ratio 3 is a third of a point.
    thickness = Utils::separatorThickness(context);
    return ui::make<ui::SizedBox>({.width = 100, .child = Utils::buildDivider(context)});
  });
  EXPECT_DOUBLE_EQ(thickness, 1.0 / 3);
  // Index 0 is the 100-wide box made by this test; index 1 is the divider's own.
  EXPECT_EQ(tester.getSize(find::byType<ui::SizedBox>().at(1)).height, 0.5);
  const auto& line = tester.widget<ui::Container>(find::byType<ui::Container>());
  EXPECT_EQ(line.decoration->border->bottom.color, NMBColors::light().separator);
  EXPECT_DOUBLE_EQ(line.decoration->border->bottom.width, 1.0 / 3);
}

// Both getters throw until an app with the global navigator key is mounted. The bottom inset of 34
// comes from the view padding, since the plain padding is 0 there.
TEST(UtilsScreen, PaddingAndSizeComeFromTheNavigator) {
  resetAppGlobalsForTesting();
  EXPECT_THROW(Utils::padding(), runtime::StateError);
  EXPECT_THROW(Utils::screenSize(), runtime::StateError);
  {
    // The inner scope destroys the tester, and the app using the navigator key with it, before the
    // globals are reset.
    ui::testing::WidgetTester tester;
    tester.setLogicalSize({375, 812});
    tester.setViewPadding({0, 44, 0, 34});
    tester.setPadding({0, 44, 0, 0});  // the keyboard takes the bottom
    tester.pumpWidget(ui::make<ui::MaterialApp>(
        {.navigatorKey = navigatorKey(), .home = ui::make<ui::SizedBox>({})}));
    EXPECT_EQ(Utils::padding(), (ui::EdgeInsets{0, 44, 0, 34}));
    EXPECT_EQ(Utils::screenSize(), (ui::Size{375, 812}));
  }
  resetAppGlobalsForTesting();
}

TEST(StopScrollingIfBouncing, EndsAnOverscrollOfMoreThan50) {
  // Returns how far the list has moved from its overscrolled start after two short frames; a
  // negative result means it is heading back towards its end.
  auto run = [](double overscroll, bool stop) {
    ui::testing::WidgetTester tester;
    auto controller = std::make_shared<ui::ScrollController>();
    std::vector<ui::WidgetPtr> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(ui::make<ui::SizedBox>({.height = 50}));
    tester.pumpWidget(
        ui::make<ui::ListView>({.controller = controller,
                                .physics = std::make_shared<ui::BouncingScrollPhysics>(),
                                .children = rows}));
    auto& position = controller->position();
    const double target = position.maxScrollExtent() + overscroll;
    controller->jumpTo(target);  // overscrolled; the spring takes it back from here
    if (stop) stopScrollingIfBouncing(*controller);
    tester.pump(runtime::milliseconds(1));
    tester.pump(runtime::milliseconds(1));
    return position.pixels() - target;
  };
  // Stopping leaves the list one point beyond the target, hence 1 and not 0.
  EXPECT_NEAR(run(100, true), 1, 1e-6);
  EXPECT_LT(run(100, false), 0);  // springing back
  EXPECT_LT(run(50, true), 0);    // not more than 50: left to the spring

  // A controller that no scroll view uses has no position to stop.
  auto controller = std::make_shared<ui::ScrollController>();
  EXPECT_THROW(stopScrollingIfBouncing(*controller), runtime::StateError);
}

}  // namespace
}  // namespace app
