/*
 * Gives group page tests a fake network: a request is written down, matched to a function by
 * method and path, and answered with what that function returns. A test fills the table with
 * serve(), starts the page with open(), and afterwards reads the requests, toasts and host routes.
 * The table is consulted per request, so serving the same key again changes the answers from the
 * next request on.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/uri.hpp"

namespace app::testing {

// A group page opened by its URL against the scriptable host, whose "doRequest" answers come
// from a table of method + path. Requests are recorded in order.
class GroupPageTest : public BeansWidgetTest {
 public:
  using BeansWidgetTest::m;

  struct Request {
    std::string method;
    std::string path;
    channels::Value params;
  };
  using Answer = std::function<host::HostReply(const channels::Value& params)>;

  GroupPageTest() {
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.host.replyValue("URLRouter.routeURL", true);
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      const std::string method = call.arguments["method"].asString();
      // Host and query are dropped, so a table key such as "GET /api/v2/group/42/downsizing/users"
      // fits whatever query the URL carries.
      const std::string path = runtime::Uri::parse(call.arguments["url"].asString()).path();
      // Recorded before the lookup, so requests that nobody serves are counted too.
      requests.push_back({method, path, call.arguments["params"]});
      const auto it = api.find(method + " " + path);
      // The message names the method and path, which tells a wrong table key from a fault in the
      // page.
      if (it == api.end()) return error("not found " + method + " " + path);
      return it->second(call.arguments["params"]);
    });
  }

  static std::string link(const std::string& path) {
    return "tavlin://" + std::string(settings::kAppUrlHost) + path;
  }

  static host::HostReply data(const runtime::Json& value) {
    return host::HostReply::success(channels::Value::map({{"data", runtime::json::encode(value)}}));
  }
  static host::HostReply error(const std::string& message) {
    // The host call itself succeeds; the failure lies in the error entry, whose value is JSON text
    // like that of data().
    return host::HostReply::success(channels::Value::map(
        {{"error", runtime::json::encode(runtime::Json{{"localized_message", message}})}}));
  }
  static host::HostReply empty() { return host::HostReply::success(channels::Value::map({})); }

  void serve(const std::string& method, const std::string& path, runtime::Json value) {
    // The value is copied into the lambda, so the same answer can be given to repeated requests.
    api[method + " " + path] = [value](const channels::Value&) { return data(value); };
  }
  void serve(const std::string& method, const std::string& path, Answer answer) {
    // Takes a function that sees the params, for answers that depend on them or change the test's
    // state.
    api[method + " " + path] = std::move(answer);
  }

  void open(const std::string& url) {
    m.start(url);
    settle();
  }
  // Lets replies, images and route transitions finish (pumpAndSettle cannot: a scan ring may
  // turn for ever).
  void settle() {
    // Twelve steps of 100 ms pass 1.2 s of test time, whether or not something is still moving.
    for (int i = 0; i < 12; ++i) m.tester.pump(runtime::milliseconds(100));
  }

  std::vector<std::string> requestsTo(const std::string& method, const std::string& path) const {
    std::vector<std::string> params;
    for (const auto& r : requests) {
      if (r.method == method && r.path == path) params.push_back(r.params.toString());
    }
    return params;
  }
  std::vector<std::string> toasts(const std::string& kind = "toast.info") const {
    std::vector<std::string> texts;
    for (const auto& call : m.host.callsTo(kind))
      texts.push_back(call.arguments["message"].asString());
    return texts;
  }
  std::vector<std::string> hostRoutes() const {
    std::vector<std::string> urls;
    for (const auto& call : m.host.callsTo("URLRouter.routeURL")) {
      urls.push_back(call.arguments["url"].asString());
    }
    return urls;
  }

  // Public like the helpers, so a test can create the fixture as a local object and read its
  // members from outside.
  std::vector<Request> requests;
  std::map<std::string, Answer> api;
};

}  // namespace app::testing
