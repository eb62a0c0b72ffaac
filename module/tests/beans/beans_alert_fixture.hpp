/*
 * Backs tests of the beans sheets with a host that answers from two maps. A test fills data and
 * errors, opens a URL, and the module's doRequest calls reach serve, which looks the key up at
 * call time, so a test may change the maps between two openings. What the module sent is read back
 * as plain texts from the host's recorded calls, which cover the whole test so far.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/beans/send_util.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/finders.hpp"

namespace app::testing {

// The beans sheets opened by URL as the host opens them, against a scriptable server: replies
// by "METHOD /path" (the path under the API base), every other request a server error.
class BeansAlertTest : public BeansWidgetTest {
 protected:
  BeansAlertTest() {
    m.tester.setLogicalSize({390, 844});
    // sendUtil keeps state outside this object, so it is reset here and again in the destructor;
    // otherwise one test could see what another left.
    sendUtil::resetForTesting();
    m.host.replyValue("user.getCurrentUser", channels::Value(R"({"id": "1000001"})"));
    m.host.respond("doRequest", [this](const channels::MethodCall& call) { return serve(call); });
    // Pictures by the URL's last segment; a URL without a picture (the empty one) gets the
    // empty picture.
    m.host.respond("image.loadUrl", [this](const channels::MethodCall& call) {
      try {
        const std::string url = call.arguments["url"].asString();
        // Without a slash, npos + 1 wraps to 0 and the whole text is the name, so an empty URL
        // gives an empty name.
        const std::string name = url.substr(url.find_last_of('/') + 1);
        return picture(name.empty() ? "avatar_ashu.png" : name);
      } catch (const std::exception& e) {
        // Records the failure with the call's arguments, then throws on, so that no reply is made
        // up for the picture.
        ADD_FAILURE() << "image.loadUrl " << call.arguments.toString() << ": " << e.what();
        throw;
      }
    });
  }
  ~BeansAlertTest() override { sendUtil::resetForTesting(); }

  static std::string api() { return std::string(settings::kApiBaseUrl); }
  static std::string host() { return std::string(settings::kAppUrlHost); }

  void open(const std::string& url) {
    m.start(url);
    m.tester.pumpAndSettle();
  }
  void settle() {
    m.tester.flush();
    m.tester.pumpAndSettle();
  }
  void tap(const std::string& text) {
    m.tester.tap(ui::testing::find::text(text));
    settle();
  }

  host::HostReply serve(const channels::MethodCall& call) {
    const std::string url = call.arguments["url"].asString();
    // The base is cut off at the start of the URL alone; any other URL stays whole in the key. The
    // params argument is not part of the key, so one entry answers every set of params.
    const std::string key = call.arguments["method"].asString() + " " +
                            (url.rfind(api(), 0) == 0 ? url.substr(api().size()) : url);
    // A key in both maps is answered from data, so a test that wants the error must remove the
    // data entry first.
    if (auto it = data.find(key); it != data.end()) return reply("data", it->second);
    if (auto it = errors.find(key); it != errors.end()) return reply("error", it->second);
    return reply("error", R"({"msg": "not found", "localized_message": "没有找到"})");
  }
  static host::HostReply reply(const char* kind, const std::string& json) {
    // An "error" is also a successful channel reply: the kind is the map's key and the JSON
    // travels as text.
    return host::HostReply::success(channels::Value::map({{kind, json}}));
  }

  // "METHOD /path {params}" of every request so far.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("doRequest")) {
      std::string url = call.arguments["url"].asString();
      if (url.rfind(api(), 0) == 0) url = url.substr(api().size());
      out.push_back(call.arguments["method"].asString() + " " + url + " " +
                    call.arguments["params"].toString());
    }
    return out;
  }
  std::vector<std::string> logsOf(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& line : m.logEvents()) {
      // The space after the name keeps longer names out: "click_beanpod_exchange" does not match a
      // "click_beanpod_exchange_popup" line.
      if (line.rfind(event + " ", 0) == 0) out.push_back(line.substr(event.size() + 1));
    }
    return out;
  }
  std::vector<std::string> notifications() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("QuillaNotification")) {
      out.push_back(call.arguments["name"].asString() + " " + call.arguments["args"].asString());
    }
    return out;
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.calls()) {
      // Keeps the method name, such as "toast.success", and not the toast's text.
      if (call.call.method.rfind("toast.", 0) == 0) out.push_back(call.call.method);
    }
    return out;
  }

  std::map<std::string, std::string> data;
  std::map<std::string, std::string> errors;
};

}  // namespace app::testing
