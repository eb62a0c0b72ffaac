/*
 * Builds the links and JSON replies that co-funding tests need and drives the pages through a fake
 * host. A test stores answers with reply(), shows a page with open() or push(), acts on it with
 * taps or host events, and then reads what reached the host from the recorded calls. Answers are
 * looked up when a request arrives, so they can be set or changed up to that moment. The helpers
 * that act on a page end in settle(), so a test can check the result straight after them.
 */
#pragma once

// The co-funding pages against the scriptable host: request replies by method and URL, the
// fixture pictures for images, and the app links the pages build.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/build_settings.hpp"
#include "module/services/event_bus.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/testing/finders.hpp"

namespace app::funding_testing {

namespace find = ui::testing::find;
using channels::Value;
using host::HostReply;

// Must stay above kRoutePage, which is built from it during start-up: inline variables are
// initialised in the order of their definitions.
inline const std::string kHost(settings::kAppUrlHost);
// Tied to group 42, like the default group of the link builders and the group in fundingJson().
inline const std::string kApi = std::string(settings::kApiBaseUrl) + "/group/42/feature_funding";
inline const std::string kRoutePage = "tavlin://" + kHost + "/quilla/route";

inline std::string detailUrl(const std::string& type, const std::string& group = "42") {
  return "tavlin://" + kHost + "/group/" + group + "/feature_funding/detail?feature_type=" + type;
}
inline std::string centerUrl(const std::string& group = "42") {
  return "tavlin://" + kHost + "/group/" + group + "/feature_funding/items";
}

inline Value dataReply(const std::string& json) { return Value::map({{"data", json}}); }
// The message is pasted into JSON text as it is, so it must hold no quotes, backslashes or line
// breaks.
inline Value errorReply(const std::string& message) {
  return Value::map({{"error", R"({"msg": "m", "localized_message": ")" + message + R"("})"}});
}

// A funding of group 42 owned by user 1000001 (the owner's role is 1001).
inline runtime::Json fundingJson(int status = 1, int season = 2, int cards = 3, int max = 10) {
  // owner_id equals the default id of signedIn(), so signing in without an argument views this
  // funding as its owner, and another id views it as somebody else. The defaults describe season 2
  // with 3 of 10 cards.
  return runtime::Json{
      {"id", "f1"},
      {"top_title", "小组共建"},
      {"main_title", "个性化小组背景图"},
      {"sub_title", "让小组换上新背景"},
      {"description", "描述"},
      {"cards_text", "建设卡说明"},
      {"status_text", "进行中"},
      {"status", status},
      {"feature_type", "custom_bg_image"},
      {"season", season},
      {"cards_count", cards},
      {"max_cards_count", max},
      {"processing_text", "还差几张"},
      {"users_icon", runtime::Json::array({"https://img.test/a.png"})},
      {"auto_funding", false},
      {"funding_beanshop", {{"id", "shop-42"}}},
      {"buy_feature_uri", "tavlin://" + kHost + "/buy_feature?shop_id=shop-42"},
      {"event_template_id", "tpl-7"},
      {"group",
       {{"id", "42"},
        {"owner_id", "1000001"},
        {"name", "散步"},
        {"member_role", 1001},
        {"background_mask_color", "#3F7E6B"}}},
  };
}

class FundingPageTest : public testing::BeansWidgetTest {
 protected:
  FundingPageTest() {
    m.tester.setLogicalSize(ui::Size(375, 812));
    m.host.replyValue("URLRouter.routeURL", Value(true));
    // No bytes for an empty URL (the blocks pass absent images on as "").
    m.host.respond("image.loadUrl", [this](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      const auto slash = url.find_last_of('/');
      if (url.empty() || slash == std::string::npos) return HostReply::success();
      return picture(url.substr(slash + 1));
    });
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      // The key is the method, a space and the whole URL with its query; params are left out, so
      // requests that differ in params alone share one reply.
      const std::string key =
          call.arguments["method"].asString() + " " + call.arguments["url"].asString();
      auto it = replies_.find(key);
      // A request without a stored reply still succeeds, with neither data nor error; requests()
      // shows that it was made.
      if (it == replies_.end()) return HostReply::success(Value::map({}));
      return HostReply::success(it->second);
    });
  }

  void reply(const std::string& method, const std::string& url, Value value) {
    replies_[method + " " + url] = std::move(value);
  }
  void signedIn(const std::string& id = "1000001") {
    // The lambda keeps its own copy of id because it runs after this call has returned. The user
    // travels as JSON text.
    m.host.respond("user.getCurrentUser", [id](const channels::MethodCall&) {
      return HostReply::success(
          Value(R"({"id": ")" + id + R"(", "avatar": "https://img.test/funding_avatar_4.png"})"));
    });
  }

  void settle() {
    // A reply can lead to another request or image load, which needs a further round; four rounds
    // leave room for such chains.
    for (int i = 0; i < 4; ++i) {
      m.tester.flush();
      m.tester.pump();
    }
  }
  // Starts the module on a route page and pushes the page of the URL over it.
  void open(const std::string& url) {
    // The route page stays below the pushed one, so closeTop() has a page to go back to.
    m.start(kRoutePage);
    push(url);
  }
  void push(const std::string& url) {
    URLRouter::routeURL(url, true).ignore();
    m.tester.pumpAndSettle();
    settle();
  }
  void closeTop() {
    URLRouter::closePage();
    m.tester.pumpAndSettle();
    settle();
  }
  void hostEvent(const std::string& name, const runtime::Json& args) {
    m.host
        .invoke("nimbo.container", "QuillaNotification",
                Value::map({{"name", name}, {"args", runtime::json::encode(args)}}))
        .ignore();
    settle();
  }

  // "METHOD url params" of every request so far.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("doRequest")) {
      out.push_back(call.arguments["method"].asString() + " " + call.arguments["url"].asString() +
                    " " + call.arguments["params"].toString());
    }
    return out;
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("toast.info")) {
      out.push_back(call.arguments["message"].asString());
    }
    return out;
  }
  std::vector<std::string> routedToHost() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("URLRouter.routeURL")) {
      out.push_back(call.arguments["url"].asString());
    }
    return out;
  }
  void tapText(const std::string& text, std::size_t index = 0) {
    // The index picks one of several equal texts, counted from 0 in the finder's order.
    m.tester.tap(find::text(text).at(index));
    m.tester.pumpAndSettle();
    settle();
  }

  // Read by the doRequest responder at the time of the call; storing a key again replaces its
  // earlier reply.
  std::map<std::string, Value> replies_;
};

}  // namespace app::funding_testing
