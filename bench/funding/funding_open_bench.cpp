// Opening the co-funding detail page, from the tap that routes to it to the frame that shows the
// replies, with `N` entries in every list of its replies (supporters, activities, seasons, the
// funding's avatars and one season's avatars). Only what is on screen should cost anything, so
// the time should stay flat in N; "ms" is the median over the iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/testing/finders.hpp"

namespace {

using channels::Value;
using runtime::Json;

const std::string kHost(settings::kAppUrlHost);
// Stem of every key in the reply table. Its group, 42, is also the one in the routed address and
// in the funding's own "group" entry, so the three have to change together.
const std::string kFunding =
    std::string(settings::kApiBaseUrl) + "/group/42/feature_funding/custom_bg_image";

Json icons(int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back("https://img.test/a" + std::to_string(i) + ".png");
  return list;
}

// The "data" texts of the replies by URL, for lists of `n` entries.
std::map<std::string, std::string> replies(int n) {
  // "season" is 2 to agree with the "/users?season=2" key below. The card counts stay fixed, and
  // of these fields only "users_icon" grows with n.
  const Json funding{
      {"id", "f1"},
      {"top_title", "小组共建"},
      {"main_title", "个性化小组背景图"},
      {"sub_title", "新背景"},
      {"status_text", "进行中"},
      {"status", 1},
      {"feature_type", "custom_bg_image"},
      {"season", 2},
      {"cards_count", 3},
      {"max_cards_count", 10},
      {"users_icon", icons(n)},
      {"group", {{"id", "42"}, {"owner_id", "1"}, {"name", "散步"}, {"member_role", 1001}}},
  };
  Json users = Json::array();
  Json activities = Json::array();
  Json seasons = Json::array();
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    users.push_back({{"id", "u" + k}, {"name", "共建者" + k}, {"text", "送出 " + k + " 张"}});
    activities.push_back(
        {{"title", "活动 " + k}, {"date_info", "进行中"}, {"participate_info", k + " 人参与"}});
    // Only the first season carries n avatars and the others carry 3, so the reply grows linearly:
    // for n = 2000 that is 2000 + 1999 * 3 = 7997 avatar URLs, where n in each season would make
    // 4,000,000.
    seasons.push_back({{"season", i + 1},
                       {"text", "共建成功"},
                       {"users_text", k + " 位共建者"},
                       {"users_icon", icons(i == 0 ? n : 3)},
                       {"mine_cards_count", i % 3}});
  }
  auto data = [](const Json& d) { return runtime::json::encode(d); };
  return {
      {kFunding, data(funding)},
      {kFunding + "/extra_info", data(Json{{"text", "当前背景"}})},
      {kFunding + "/users?season=2", data(Json{{"users", users}})},
      {kFunding + "/topics", data(Json{{"activities", activities}})},
      {kFunding + "/seasons", data(Json{{"seasons", seasons}})},
  };
}

void BM_OpenFundingDetail(benchmark::State& state) {
  runtime::setDebugPrintSink([](std::string_view) {});
  // Built once, ahead of the loop: each iteration's tester holds a handler that refers to this
  // map, so the map has to outlive them all.
  const auto texts = replies(static_cast<int>(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    app::testing::ModuleTester m;
    m.tester.setLogicalSize(ui::Size(375, 812));
    // The lookup needs the whole URL, query included. Any other request still succeeds, but with
    // an empty map that has no "data".
    m.host.respond("doRequest", [&texts](const channels::MethodCall& call) {
      auto it = texts.find(call.arguments["url"].asString());
      if (it == texts.end()) return host::HostReply::success(Value::map({}));
      return host::HostReply::success(Value::map({{"data", it->second}}));
    });
    m.host.respond("image.loadUrl",
                   [](const channels::MethodCall&) { return host::HostReply::success(); });
    // The module starts on another route and settles before the clock is read, so start-up is not
    // part of the figure.
    m.start("tavlin://" + kHost + "/quilla/route");
    m.tester.pumpAndSettle();
    const auto start = std::chrono::steady_clock::now();
    app::URLRouter::routeURL(
        "tavlin://" + kHost + "/group/42/feature_funding/detail?feature_type=custom_bg_image", true)
        .ignore();
    m.tester.pumpAndSettle();
    // These rounds run before the clock is read again, so their cost is in the time; their number
    // is the same for every N.
    for (int i = 0; i < 4; ++i) {
      m.tester.flush();
      m.tester.pump();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    // Looked up after the time is taken, so the search costs the figure nothing. It keeps a page
    // that never showed its supporters from passing as a fast one.
    if (!ui::testing::find::text("本期共建者").exists()) state.SkipWithError("no supporters shown");
    m.tester.takeErrors();
    m.takeCrashReports();
  }
  std::sort(times.begin(), times.end());
  // With the 5 iterations set below, this is index 2, the third smallest time.
  state.counters["ms"] = times.empty() ? 0 : times[times.size() / 2] * 1e3;
}
BENCHMARK(BM_OpenFundingDetail)
    ->Arg(10)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
