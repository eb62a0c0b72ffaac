/*
 * Checks how a page URL is turned into a page name, and that the host can fetch the URL patterns
 * over a channel. The first part calls getPageFromUri directly; the second needs a fixture and a
 * prepared channel.
 */
#include "module/utils/router/routes.hpp"

#include <gtest/gtest.h>

#include "config/build_settings.hpp"
#include "module/services/initial_route_channel.hpp"
#include "module/testing/module_fixture.hpp"

namespace app {
namespace {

const std::string H(settings::kAppUrlHost);

// Scheme and host must match exactly, including letter case, and the two schemes lead to different
// pages. Text on a line before the URL does not prevent a match.
TEST(Routes, FirstMatchingRowNamesThePage) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"tavlin://" + H + "/mine/beans/gadget_mine?from=x", "/beans_gadget_mine"},
      {"tavlin://" + H + "/beanshop/12", std::nullopt},
      {"tavlin.internal://" + H + "/beanshop/12", "/beans_shop_alert"},
      {"tavlin.internal://" + H + "/beans/gadget/12", "/beans_gadget_shop_item_alert"},
      {"tavlin.internal://" + H + "/beans/gadget/abc", std::nullopt},
      {"tavlin://" + H + "/group/123/downsizing/stats/", "/downsizing_stats"},
      {"tavlin://" + H + "/mine/browser_history", "/browsing_history"},
      {"TAVLIN://" + H + "/mine/browser_history", std::nullopt},
      {"tavlin://other.host/mine/browser_history", std::nullopt},
      {"junk\ntavlin://" + H + "/buy_feature?x=1", "/beans_buy_feature_alert"},
      {"", std::nullopt},
  };
  for (const auto& [url, name] : cases) EXPECT_EQ(getPageFromUri(url), name) << url;
}

// A matcher that recursed once per character could run out of stack on inputs of this length.
TEST(Routes, AHugeUrlDoesNotCrash) {
  std::string url = "tavlin://" + H + "/quilla_demo/" + std::string(100 * 1024, 'a');
  EXPECT_EQ(getPageFromUri(url), "/quilla_demo");
  EXPECT_EQ(getPageFromUri(std::string(100 * 1024, '\n')), std::nullopt);
}

TEST(InitialRouteChannel, AnswersThePatternsInTableOrder) {
  testing::ModuleFixture m;
  InitialRouteChannel::prepare();
  channels::Value reply;
  m.host.invoke(InitialRouteChannel::kChannelName, "getRoutes").then([&](const channels::Value& v) {
    reply = v;
  });
  // Starts as a text so that a null answer can be told from no answer.
  channels::Value other = channels::Value("unset");
  m.host.invoke(InitialRouteChannel::kChannelName, "other").then([&](const channels::Value& v) {
    other = v;
  });
  m.flush();
  // Stops the test here on a wrong count, before the indexing below.
  ASSERT_EQ(reply.asList().size(), 20u);
  EXPECT_EQ(reply[0].asString(), "tavlin://" + H + "/quilla_demo[/]?.*");
  EXPECT_EQ(reply[19].asString(), "tavlin://" + H + "/mine/beans/recycle_gadget[/]?.*");
  EXPECT_TRUE(other.isNull());
}

}  // namespace
}  // namespace app
