/*
 * Mounts tappable widgets, sized widgets and an app bar in a WidgetTester, then checks what a user
 * would notice: whether a tap arrives, how large the widget is and where its parts sit. Each test,
 * and each row of the tap table, gets its own tester, so no widget tree carries over. A tree has
 * to be pumped before a finder can tap or measure it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/app_bar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/circle_avatar.hpp"
#include "platform/ui/widgets/elevated_button.hpp"
#include "platform/ui/widgets/ink_well.hpp"
#include "platform/ui/widgets/raw_material_button.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// Center lets the child take its own size instead of stretching to the view, so the size checks
// below measure the widget itself.
WidgetPtr centred(WidgetPtr child) { return make<Center>({.child = std::move(child)}); }

// Each tappable takes a tap only while it has a callback (and, for the ink well, is enabled).
TEST(MaterialButtons, TapsReachOnlyEnabledButtons) {
  struct Case {
    std::string name;
    // Receives the tap callback rather than storing one, so a row can wire it up, disable it or
    // drop it as the last row does.
    std::function<WidgetPtr(std::function<void()>)> make;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"ink well",
       [](auto onTap) {
         return make<InkWell>({.onTap = std::move(onTap), .child = make<Text>("hit")});
       },
       true},
      {"ink well, disabled",
       [](auto onTap) {
         return make<InkWell>(
             {.onTap = std::move(onTap), .enabled = false, .child = make<Text>("hit")});
       },
       false},
      {"raw material button",
       [](auto onPressed) {
         return make<RawMaterialButton>(
             {.onPressed = std::move(onPressed), .child = make<Text>("hit")});
       },
       true},
      {"elevated button",
       [](auto onPressed) {
         return make<ElevatedButton>(
             {.onPressed = std::move(onPressed), .child = make<Text>("hit")});
       },
       true},
      {"elevated button without callback",
       [](auto) { return make<ElevatedButton>({.child = make<Text>("hit")}); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    int taps = 0;
    t.pumpWidget(centred(c.make([&] { ++taps; })));
    // Rows that are not enabled are expected to miss, so the warning is switched off for the whole
    // table.
    t.tap(find::text("hit"), /*warnIfMissed=*/false);
    t.pumpAndSettle();
    EXPECT_EQ(taps, c.enabled ? 1 : 0);
  }
}

TEST(MaterialButtons, SizesFollowConstraintsAndStyle) {
  WidgetTester t;
  t.pumpWidget(centred(make<RawMaterialButton>({.onPressed = [] {}, .child = make<Text>("a")})));
  const Size raw = t.getSize(find::byType<RawMaterialButton>());
  // Lower bounds, because the one-letter label is narrower than the minimum size being tested.
  EXPECT_GE(raw.width, 88);
  EXPECT_GE(raw.height, 36);

  ButtonStyle style;
  style.minimumSize = Size(120, 50);
  t.pumpWidget(centred(
      make<ElevatedButton>({.onPressed = [] {}, .style = style, .child = make<Text>("a")})));
  const Size elevated = t.getSize(find::byType<ElevatedButton>());
  EXPECT_GE(elevated.width, 120);
  EXPECT_GE(elevated.height, 50);

  t.pumpWidget(centred(make<CircleAvatar>({.radius = 17, .child = make<Text>("c")})));
  // The radius becomes a diameter on both axes: 2 * 17 = 34.
  EXPECT_EQ(t.getSize(find::byType<CircleAvatar>()), Size(34, 34));
}

TEST(MaterialButtons, AppBarShowsItsPartsAtToolbarHeight) {
  WidgetTester t;
  // Align leaves the bar free to be shorter than the view, so the height read below comes from
  // toolbarHeight.
  t.pumpWidget(make<Align>({.alignment = Alignment::topCenter(),
                            .child = make<AppBar>({.leading = make<Text>("back"),
                                                   .title = make<Text>("title"),
                                                   .actions = {make<Text>("act")},
                                                   .centerTitle = true,
                                                   .toolbarHeight = 48,
                                                   .primary = false})}));
  EXPECT_THAT(find::text("back"), testing::findsOneWidget());
  EXPECT_THAT(find::text("title"), testing::findsOneWidget());
  EXPECT_THAT(find::text("act"), testing::findsOneWidget());
  EXPECT_EQ(t.getSize(find::byType<AppBar>()).height, 48);
  const Rect title = t.getRect(find::text("title"));
  const Rect bar = t.getRect(find::byType<AppBar>());
  // The title is centred on the whole bar to within half a pixel, not on the gap left between the
  // leading and action widgets.
  EXPECT_NEAR(title.center().dx, bar.center().dx, 0.5);
  EXPECT_LT(t.getRect(find::text("back")).right, title.left);
  EXPECT_GT(t.getRect(find::text("act")).left, title.right);
}

}  // namespace
}  // namespace ui
