// Every beans alert with real text in both themes, served from the demo fixtures, as PNGs to
// look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "platform/runtime/json.hpp"

namespace app {
namespace {

// One picture: the URL that opens the sheet and the texts to tap, in order, before the shot is
// taken.
struct Shot {
  // Goes into both the test's name and the PNG's name, so it holds only letters, digits and
  // underscores, and differs between the suites here, which write to the same file name pattern.
  const char* name;
  std::string url;
  std::vector<std::string> taps;
};

// The bool of the parameter is the theme: true for dark.
class BeansAlertScreenshots : public testing::BeansAlertTest,
                              public ::testing::WithParamInterface<std::tuple<Shot, bool>> {
 protected:
  // Loads the fixture entries and answers doRequest from them instead of from the base class's
  // data and errors maps.
  BeansAlertScreenshots() {
    std::ifstream file(root_ + "/host/fixtures/api/beans.json");
    fixtures_ = runtime::Json::parse(file);
    // The demo host's rule: the matching entry with the most query pairs wins.
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      const auto uri = runtime::Uri::parse(call.arguments["url"].asString());
      const auto& params = call.arguments["params"];
      // Points into fixtures_, which is not changed while a request is being answered.
      const runtime::Json* best = nullptr;
      std::size_t bestPairs = 0;
      for (const auto& entry : fixtures_) {
        // An entry without a "method" takes the request's own method as the default, so it matches
        // any method. The path must be equal as a whole.
        if (entry.value("method", call.arguments["method"].asString()) !=
                call.arguments["method"].asString() ||
            entry["path"] != uri.path()) {
          continue;
        }
        std::size_t pairs = 0;
        bool matches = true;
        if (entry.contains("query")) {
          for (const auto& [key, value] : entry["query"].items()) {
            // The presence test comes first, so a param the request lacks makes the entry fail
            // without being read. The value must then be equal as text.
            const bool has = params.isMap() && params.asMap().contains(std::string_view(key)) &&
                             params[key].asString() == value.get<std::string>();
            matches = matches && has;
            ++pairs;
          }
        }
        // An entry without a query matches with 0 pairs and serves as the fallback: if another
        // entry matches with 2 pairs, that one wins. The comparison is strict, so among equals the
        // entry read first stays.
        if (matches && (!best || pairs > bestPairs)) {
          best = &entry;
          bestPairs = pairs;
        }
      }
      if (!best) return reply("error", R"({"msg": "not found"})");
      // The chosen entry must hold "data" or "error"; its JSON is written back to text because
      // reply sends text.
      return best->contains("data") ? reply("data", (*best)["data"].dump())
                                    : reply("error", (*best)["error"].dump());
    });
  }

  // The handler reads this list at each request, so entries that a derived constructor adds later
  // are found too.
  runtime::Json fixtures_;
};

TEST_P(BeansAlertScreenshots, RendersTheAlert) {
  const auto& [shot, dark] = GetParam();
  usePango();
  // The theme goes in as start arguments, as "--theme dark" or "--theme light".
  m.start(shot.url, {"--theme", dark ? "dark" : "light"});
  settle();
  // Each tap settles before the next one, so a later text may belong to a sheet that an earlier
  // tap opened: "礼物盒" is looked for after "抱抱熊" was tapped.
  for (const auto& text : shot.taps) tap(text);
  // The checks are EXPECTs, so a shot with a crash report or a screen problem still writes its
  // PNG. Taking the reports also keeps the tester's destructor from failing the test for them a
  // second time.
  EXPECT_TRUE(m.takeCrashReports().empty());
  // The shot "shop" gives beans_alert_shop_dark.png and beans_alert_shop_light.png.
  m.tester.screenshot(std::string("beans_alert_") + shot.name + (dark ? "_dark" : "_light") +
                      ".png");
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

const std::string kHost(settings::kAppUrlHost);

// Combine pairs each shot with both themes, so 7 shots make 14 tests. The spaces in " 礼品店 " are
// part of the text to find.
INSTANTIATE_TEST_SUITE_P(
    Alerts, BeansAlertScreenshots,
    ::testing::Combine(
        ::testing::Values(
            Shot{"shop", "tavlin.internal://" + kHost + "/beanshop/12", {}},
            Shot{"item", "tavlin.internal://" + kHost + "/beanshop/12", {"抱抱熊"}},
            Shot{"box", "tavlin.internal://" + kHost + "/beanshop/12", {"抱抱熊", "礼物盒"}},
            Shot{"chooser", "tavlin.internal://" + kHost + "/beanshop/13", {}},
            Shot{"store", "tavlin.internal://" + kHost + "/beanshop/13", {" 礼品店 "}},
            Shot{"send_gift",
                 "tavlin.internal://" + kHost +
                     "/mine/beans/send_gift?user_id=1000002&source_type=2&source_id=7",
                 {}},
            Shot{"entrance", "tavlin://" + kHost + "/beans/transaction/entrance?gadget_id=g5", {}}),
        ::testing::Bool()),
    [](const auto& info) {
      // gtest needs a unique name for each parameter, and the theme suffix tells the two tests of
      // one shot apart, as in "box_dark" and "box_light".
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_dark" : "_light");
    });

// The buy-feature and redeem sheets, also served from host/fixtures/api/beans_feature.json.
class BeansFeatureAlertScreenshots : public BeansAlertScreenshots {
 protected:
  BeansFeatureAlertScreenshots() {
    std::ifstream file(root_ + "/host/fixtures/api/beans_feature.json");
    // The base constructor has already loaded beans.json, so these entries come after it, and an
    // entry there wins when both match with the same number of pairs.
    for (const auto& entry : runtime::Json::parse(file)) fixtures_.push_back(entry);
  }
};

// gtest ties a TEST_P to its own fixture class and a derived class does not inherit it, so the
// body is repeated here for this suite.
TEST_P(BeansFeatureAlertScreenshots, RendersTheAlert) {
  const auto& [shot, dark] = GetParam();
  usePango();
  m.start(shot.url, {"--theme", dark ? "dark" : "light"});
  settle();
  for (const auto& text : shot.taps) tap(text);
  EXPECT_TRUE(m.takeCrashReports().empty());
  m.tester.screenshot(std::string("beans_alert_") + shot.name + (dark ? "_dark" : "_light") +
                      ".png");
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Alerts, BeansFeatureAlertScreenshots,
    ::testing::Combine(
        ::testing::Values(
            Shot{"buy_feature", "tavlin://" + kHost + "/buy_feature?feature_name=group_search", {}},
            Shot{"buy_feature_short",
                 "tavlin://" + kHost + "/buy_feature?feature_name=search_mine_content",
                 {}},
            Shot{"redeem", "tavlin.internal://" + kHost + "/redeem_gadget/lamp1?source=bag", {}},
            Shot{"redeem_short", "tavlin.internal://" + kHost + "/redeem_gadget/lamp2", {}}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_dark" : "_light");
    });

}  // namespace
}  // namespace app

namespace app {
namespace {

// The gadget detail, the gift chooser it turns into, and the recycle picker, served from the
// gadget fixtures too (after the others, as the demo host reads them), with the demo host's
// picked user.
class BeansGadgetScreenshots : public BeansAlertScreenshots {
 protected:
  BeansGadgetScreenshots() {
    std::ifstream file(root_ + "/host/fixtures/api/beans_gadget.json");
    // Appended behind the entries of beans.json, which therefore win a tie in pairs.
    for (const auto& entry : runtime::Json::parse(file)) fixtures_.push_back(entry);
    std::ifstream replies(root_ + "/host/fixtures/host_replies/beans_gadget.json");
    // The fixture holds the picked user as a JSON text inside JSON, which is what getSelectedUser
    // hands on; any other kind of value throws here.
    const auto picked = runtime::Json::parse(replies)["user.getSelectedUser"].get<std::string>();
    m.host.replyValue("user.getSelectedUser", channels::Value(picked));
    // The demo host's rule, with request values of any kind compared as text.
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      const std::string method = call.arguments["method"].asString();
      const auto uri = runtime::Uri::parse(call.arguments["url"].asString());
      const auto& params = call.arguments["params"];
      // Text is used as it is and other kinds by their toString, so a number 20 in the request can
      // match "20" in a fixture.
      auto text = [](const channels::Value& v) {
        return v.isString() ? v.asString() : v.toString();
      };
      const runtime::Json* best = nullptr;
      std::size_t bestPairs = 0;
      for (const auto& entry : fixtures_) {
        if (entry.value("method", method) != method || entry["path"] != uri.path()) continue;
        std::size_t pairs = 0;
        bool matches = true;
        if (entry.contains("query")) {
          for (const auto& [key, value] : entry["query"].items()) {
            // The && chain stops at the first failure, so params is read as a map only when it is
            // one, and a key only when it is there.
            matches = matches && params.isMap() && params.asMap().contains(std::string_view(key)) &&
                      text(params[key]) == value.get<std::string>();
            ++pairs;
          }
        }
        // Same choice as in the base class: more pairs win, and the earlier entry wins a tie.
        if (matches && (!best || pairs > bestPairs)) {
          best = &entry;
          bestPairs = pairs;
        }
      }
      if (!best) return reply("error", R"({"msg": "not found"})");
      return best->contains("data") ? reply("data", (*best)["data"].dump())
                                    : reply("error", (*best)["error"].dump());
    });
  }
};

// Same steps as the suites above, run on this fixture because its handler and its picked user
// differ.
TEST_P(BeansGadgetScreenshots, RendersTheAlert) {
  const auto& [shot, dark] = GetParam();
  usePango();
  m.start(shot.url, {"--theme", dark ? "dark" : "light"});
  settle();
  for (const auto& text : shot.taps) tap(text);
  EXPECT_TRUE(m.takeCrashReports().empty());
  m.tester.screenshot(std::string("beans_alert_") + shot.name + (dark ? "_dark" : "_light") +
                      ".png");
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

// The chooser shot opens a gadget's detail and taps "赠送友邻" there, since the chooser is reached
// from the detail and not by a URL of its own.
INSTANTIATE_TEST_SUITE_P(
    GadgetAlerts, BeansGadgetScreenshots,
    ::testing::Combine(
        ::testing::Values(
            Shot{"gadget_detail", "tavlin://" + kHost + "/beans/gadget/501", {}},
            Shot{"gadget_detail_plain", "tavlin://" + kHost + "/beans/gadget/502", {}},
            Shot{"gadget_chooser", "tavlin://" + kHost + "/beans/gadget/503", {"赠送友邻"}},
            Shot{"recycle_picker", "tavlin://" + kHost + "/mine/beans/recycle_gadget", {}}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_dark" : "_light");
    });

}  // namespace
}  // namespace app
