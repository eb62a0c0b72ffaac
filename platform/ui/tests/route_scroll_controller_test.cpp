/*
 * Pushes two pages on one navigator and has each page's builder note the primary scroll controller
 * it finds, to show that routes do not share one.
 */
#include <gtest/gtest.h>

#include "platform/ui/navigation/app.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

TEST(RouteScrollController, EachRouteGivesItsPageAPrimaryScrollControllerOfItsOwn) {
  testing::WidgetTester t;
  auto key = makeGlobalKey<NavigatorState>();
  std::vector<std::shared_ptr<ScrollController>> seen;
  auto page = [&](std::string name) {
    // The name is copied because the builder runs after page() has returned, when its parameter is
    // gone.
    return [&, name](BuildContext& c) {
      seen.push_back(PrimaryScrollController::maybeOf(c));
      return make<Text>(name);
    };
  };
  t.pumpWidget(make<MaterialApp>({.navigatorKey = key, .home = make<Text>("home")}));
  seen.clear();
  key->currentState()->push(
      std::make_shared<CupertinoPageRoute>(PageRouteArgs{.builder = page("a")}));
  key->currentState()->push(
      std::make_shared<CupertinoPageRoute>(PageRouteArgs{.builder = page("b")}));
  t.pumpAndSettle();
  // Pages may build more than once, so the count is a minimum and the first and last builds are
  // compared.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_NE(seen.front(), nullptr);
  EXPECT_NE(seen.back(), nullptr);
  EXPECT_NE(seen.front(), seen.back());
}

}  // namespace
}  // namespace ui
