#include <gtest/gtest.h>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/main/main.hpp"
#include "platform/ui/widgets/theme.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/testing/finders.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using testing::ModuleTester;

const std::string H(settings::kAppUrlHost);
const std::string kHistory = "tavlin://" + H + "/mine/browser_history";
const std::string kShop = "tavlin.internal://" + H + "/beanshop/12?source=x";

TEST(Startup, ABadThemeEndsStartUpBeforeAnyHandler) {
  ModuleTester m;
  EXPECT_THROW(app::main({"--theme", "purple"}, kHistory), runtime::FormatException);
  EXPECT_THROW(app::main({"--colour", "red"}, kHistory), runtime::FormatException);
  m.tester.flush();
  m.tester.pump();
  EXPECT_FALSE(m.link.moduleSide().hasMessageHandler("nimbo.container"));
  EXPECT_TRUE(m.routes().empty());
  EXPECT_TRUE(m.host.calls().empty());
}

TEST(Startup, AnInitialPageIsTheFirstRouteWithBothArguments) {
  ModuleTester m;
  m.start(kHistory);
  EXPECT_TRUE(m.link.moduleSide().hasMessageHandler("nimbo.container"));
  EXPECT_EQ(m.routes(), (std::vector<std::string>{"/browsing_history isInitial=true uri=" + kHistory}));
  EXPECT_TRUE(find::text("BrowsingHistoryPage").exists());
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true"}));
  EXPECT_EQ(m.logEvents(),
            (std::vector<std::string>{"page_flow {uri: " + kHistory + ", referer: host://referrer}"}));
}

TEST(Startup, AnInitialAlertLiesOverABlankPagePushedTenMillisecondsLater) {
  ModuleTester m;
  m.start(kShop);
  EXPECT_EQ(m.routes(), (std::vector<std::string>{"-"}));
  EXPECT_NE(blankPageKey()->currentElement(), nullptr);
  m.pump(runtime::milliseconds(9));
  EXPECT_EQ(m.routes().size(), 1u);
  m.pump(runtime::milliseconds(1));
  EXPECT_EQ(m.routes(), (std::vector<std::string>{
                            "-", "/beans_shop_alert isInitial=true uri=" + kShop}));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::text("BeansShopAlertPage").exists());
  // Once the blank page is mounted, the host's own back swipe is off.
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true", "false"}));
}

TEST(Startup, TappingTheBarrierOfAnInitialAlertClosesTheHostPage) {
  ModuleTester m;
  m.start(kShop);
  m.pump(runtime::milliseconds(10));
  m.tester.pumpAndSettle();
  m.host.clearCalls();
  m.tester.tapAt(ui::Offset(10, 10));  // the barrier, above the sheet
  m.pump();
  EXPECT_EQ(m.logEvents().size(), 1u);  // stay_duration of the alert
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
  m.tester.pump(runtime::milliseconds(200));
  m.tester.pumpAndSettle();
  ASSERT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage")[0].arguments.toString(), "{animated: false}");
}

TEST(Startup, AnUnmatchedUrlShowsRouteDoesNotExistAndLogsNoFlow) {
  ModuleTester m;
  m.start("https://elsewhere.test/x");
  EXPECT_TRUE(find::text("route does not exist").exists());
  m.tester.pumpAndSettle();
  EXPECT_TRUE(m.logEvents().empty());
}

TEST(Startup, TheThemeFollowsTheLaunchArgumentThenThePlatform) {
  ModuleTester m;
  m.start(kHistory, {"--theme", "light"});
  m.tester.pumpAndSettle();
  auto brightness = [&] {
    return ui::Theme::of(m.tester.element(find::text("BrowsingHistoryPage"))).brightness;
  };
  EXPECT_EQ(brightness(), ui::Brightness::light);
  m.tester.setPlatformBrightness(ui::Brightness::dark);
  m.tester.pumpAndSettle();
  EXPECT_EQ(brightness(), ui::Brightness::dark);
  // Back to following the platform, whatever the launch argument said.
  m.tester.setPlatformBrightness(ui::Brightness::light);
  m.tester.pumpAndSettle();
  EXPECT_EQ(brightness(), ui::Brightness::light);
}

TEST(URLRouter, PushesInsideTheModuleOrAsksTheHost) {
  ModuleTester m;
  m.start(kHistory);
  m.tester.pumpAndSettle();
  m.host.replyValue("URLRouter.routeURL", channels::Value(true));

  const std::string recycle = "tavlin://" + H + "/mine/beans/recycle_gadget?x=1";
  bool answer = false;
  URLRouter::routeURL(recycle, true).then([&](bool v) { answer = v; });
  m.tester.pumpAndSettle();
  EXPECT_TRUE(answer);
  EXPECT_EQ(m.routes().back(), "/recycle_gadget_alert uri=" + recycle);
  EXPECT_TRUE(m.host.callsTo("URLRouter.routeURL").empty());

  // The shop needs the internal scheme: the host gets it.
  URLRouter::routeURL("tavlin://" + H + "/beanshop/12", true);
  URLRouter::routeURL(kHistory);
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.host.callsTo("URLRouter.routeURL").size(), 2u);

  URLRouter::closePage();  // pops the alert
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.routes().size(), 1u);
  URLRouter::closePage();
  URLRouter::closePage(false);
  m.tester.pumpAndSettle();
  const auto closes = m.host.callsTo("URLRouter.closePage");
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].arguments.toString(), "{}");
  EXPECT_EQ(closes[1].arguments.toString(), "{animated: false}");
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true", "false", "true"}));

  std::string error;
  m.host.clearScripts();
  m.host.replyValue("URLRouter.routeURL", channels::Value());
  URLRouter::routeURL(kHistory).then([](bool) {}).catchError([&](std::exception_ptr e) {
    error = runtime::describeError(e).typeName;
  });
  m.tester.pumpAndSettle();
  EXPECT_EQ(error, "TypeError");
}

TEST(URLRouter, AlertNamesOnly) {
  EXPECT_TRUE(URLRouter::isNeedAlertRoute("/beans_shop_alert"));
  EXPECT_FALSE(URLRouter::isNeedAlertRoute("/alert"));
  EXPECT_FALSE(URLRouter::isNeedAlertRoute(std::nullopt));
}

}  // namespace
}  // namespace app
