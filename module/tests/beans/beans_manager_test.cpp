/*
 * Starts the module on screens of several sizes and reads the beans sheet's height and minimum
 * from BeansManager. The minimum is static and outlives each ModuleTester, so every test resets
 * it. Size and inset are set before the start, since the first read fixes the minimum.
 */
#include "module/pages/beans/beans_manager.hpp"

#include <gtest/gtest.h>

#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "module/tests/beans/beans_manager_testing.hpp"
#include "platform/runtime/errors.hpp"

namespace app {
namespace {

struct Screen {
  const char* name;
  ui::Size size;
  double topInset;
  double height;
  double minHeight;
};

TEST(BeansSheetHeight, SixTenthsOfTheScreenExceptOnNarrowScreens) {
  // 0.6 * 812 = 487.2 and 0.6 * 568 = 340.8; at width 320 the height is 568 - 20 - 44 = 504
  // instead.
  const Screen screens[] = {
      {"ordinary phone", {375, 812}, 44, 487.2, 487.2},
      {"narrow phone", {320, 568}, 20, 504, 340.8},
      {"just wider than narrow", {320.5, 568}, 20, 340.8, 340.8},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    testing::BeansManagerTesting::resetAlertContentMinHeight();
    testing::ModuleTester m;
    m.tester.setLogicalSize(screen.size);
    m.tester.setViewPadding(ui::EdgeInsets::only({.top = screen.topInset}));
    m.start("tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history");
    EXPECT_DOUBLE_EQ(BeansManager::getAlertContentHeight(), screen.height);
    EXPECT_DOUBLE_EQ(BeansManager::kBeansAlertContentMinHeight(), screen.minHeight);
    // Fixed at its first use: a rotation keeps it.
    m.tester.setLogicalSize({screen.size.height, screen.size.width});
    m.pump();
    EXPECT_DOUBLE_EQ(BeansManager::kBeansAlertContentMinHeight(), screen.minHeight);
    // Turned, the first screen is 375 high: 0.6 * 375 = 225 is below the kept 487.2, which wins.
    EXPECT_DOUBLE_EQ(BeansManager::getAlertContentHeight(), screen.minHeight);
  }
  testing::BeansManagerTesting::resetAlertContentMinHeight();
}

TEST(BeansSheetHeight, NeedsTheModulesNavigator) {
  // Without start() the height has no navigator to measure by.
  testing::ModuleTester m;
  testing::BeansManagerTesting::resetAlertContentMinHeight();
  EXPECT_THROW(BeansManager::getAlertContentHeight(), runtime::StateError);
}

}  // namespace
}  // namespace app
