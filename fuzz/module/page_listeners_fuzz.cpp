// The module's pages that listen to the host, mounted and then sent arbitrary host calls: the
// module runs once against the demo host (its fixture data, so each page loads what it shows),
// and each input pushes one of the listening pages, sends it host calls through the container
// channel, then pops it again. The first input byte picks the page; the rest is lines, two a
// call: a name and the arguments. A name the container takes on its own (page shown or hidden,
// the top-bar insets) is sent as that call with the arguments as JSON (or as a text when they
// are none); any other name goes as a notification ("QuillaNotification") carrying the arguments
// as its text, which the listeners of that name decode, as the host sends them. Two names steer
// the host's answers to the page's requests instead, so that replies cross the notifications
// they race with: "hold" holds back every request from then on, "release" answers one of those
// held, which its second line picks; the page is popped before what is still held is answered.
// Nothing may crash, and what fails, in the call's answer or in a crash report the module sends
// the host later, is one of the platform's errors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/module/module_world.hpp"
#include "host/demo_host/demo_host.hpp"
#include "host/test_host/test_host.hpp"
#include "module/main/app_globals.hpp"
#include "module/main/main.hpp"
#include "module/services/nmb_method_channel_handler.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/channels/json_value.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/listenable.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace {

using channels::Value;

constexpr const char* kContainer = "nimbo.container";

// Every page that registers a listener of the host's calls, on the demo host's data.
constexpr const char* kPages[] = {
    "tavlin://nimbo.test/group/42/feature_funding/detail?feature_type=custom_bg_image",
    "tavlin://nimbo.test/group/42/feature_funding/detail?feature_type=custom_like_text",
    "tavlin://nimbo.test/group/42/feature_funding/detail?feature_type=group_birthday",
    "tavlin://nimbo.test/group/42/feature_funding/items",
    "tavlin.internal://nimbo.test/beanshop/12?source=demo",
    "tavlin://nimbo.test/mine/beans/gadget_mine",
    "tavlin://nimbo.test/quilla_demo",
};
// Calls of the host that the container takes itself rather than as a notification.
constexpr std::string_view kContainerCalls[] = {"onPageShow", "onPageHide",
                                                "container.topBarInsetsChanged"};
// Host calls an input may send before its page is popped.
constexpr int kMostCalls = 8;

// The newest of the module's host-call handlers: it hands each call on to the others and checks
// how the call failed, which the channel's error reply would otherwise hide.
class CheckedDispatch final : public app::NMBMethodChannelHandler {
 public:
  bool canHandleMethodCall(const channels::MethodCall&) override { return !forwarding_; }
  runtime::Future<Value> handleMethodCall(const channels::MethodCall& call) override {
    forwarding_ = true;
    runtime::Future<Value> answer;
    try {
      answer = app::NMBMethodChannelManager::instance().handleMethodCall(call);
    } catch (...) {
      forwarding_ = false;
      fuzz::checkFailure(std::current_exception());
      throw;
    }
    forwarding_ = false;
    return answer.catchError([](std::exception_ptr error) -> Value {
      fuzz::checkFailure(error);
      std::rethrow_exception(error);
    });
  }
  std::string toString() const override { return "CheckedDispatch"; }

 private:
  bool forwarding_ = false;
};

struct Module : fuzz::ModuleWorld {
  host::TestHost testHost{link.hostSide()};
  host::DemoHost demo{testHost};
  std::shared_ptr<CheckedDispatch> checked = std::make_shared<CheckedDispatch>();
  ui::ListenerHandle checkedHandle;

  Module() {
    runtime::setDebugPrintSink([](std::string_view) {});
    ui::setAssetRoot(NIMBO_MODULE_ASSETS_DIR);
    for (const char* channel : {kContainer, "plugins.device_info", "plugins.package_info"}) {
      testHost.listen(channel);
    }
    channels::setDefaultBinaryMessenger(&link.moduleSide());
    // A page without listeners stays at the bottom, so that every page pushed can be popped.
    app::main({}, "tavlin://nimbo.test/quilla/route");
    settle();
  }

  // Until nothing is left to run (a page's own clock, a countdown say, stops it at 2 s).
  void settle() { (void)loop.advanceUntilIdle(runtime::Duration(2'000'000)); }

  // The page's own handlers are newer than the check: it goes in front of them again.
  void checkFirst() {
    checkedHandle.reset();
    checkedHandle = app::NMBMethodChannelManager::instance().addHandler(checked);
  }

  void call(const std::string& method, Value arguments) {
    bool done = false;
    testHost.invoke(kContainer, method, std::move(arguments))
        .whenComplete([&] { done = true; })
        .catchError([](std::exception_ptr) { return Value(); })
        .ignore();
    settle();
    fuzz::check(done);
  }

  void popToFirst() {
    if (ui::NavigatorState* navigator = app::navigatorKey()->currentState()) {
      navigator->popUntil([](ui::Route& route) { return route.isFirst(); });
    }
    settle();
  }

  // Crash reports name the error's type; one that is not the platform's names a C++ type.
  void checkCrashReports() {
    for (const auto& report : testHost.callsTo("postException")) {
      const channels::Value& type = report.arguments["type"];
      fuzz::check(type.isString() && type.asString().find("::") == std::string::npos &&
                  type.asString() != "Object");
    }
    testHost.clearCalls();
  }
};

Module& module() {
  static Module* m = new Module();  // lives for the process: the module's globals point into it
  return *m;
}

// The arguments of a container call: JSON as the host would send it, or the line as a text.
Value containerArguments(const std::string& line) {
  try {
    return channels::valueFromJson(runtime::json::decode(line));
  } catch (const runtime::Error&) {
    return Value(line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Module& m = module();
  const char* page = kPages[data[0] % std::size(kPages)];
  // The channel carries only UTF-8: the host's texts are repaired as the host's own would be.
  const std::string rest =
      runtime::toValidUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= rest.size() && lines.size() < 2 * kMostCalls;) {
    const std::size_t end = std::min(rest.find('\n', start), rest.size());
    lines.push_back(rest.substr(start, end - start));
    start = end + 1;
  }

  app::URLRouter::routeURL(page, /*allowRouteInternal=*/true)
      .catchError([](std::exception_ptr error) {
        fuzz::checkFailure(error);
        return false;
      })
      .ignore();
  m.settle();
  m.checkFirst();
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const std::string& name = lines[i];
    const std::string arguments = i + 1 < lines.size() ? lines[i + 1] : std::string();
    bool container = false;
    for (const auto call : kContainerCalls) container = container || name == call;
    if (name == "hold") {
      m.testHost.hold("doRequest");
    } else if (name == "release") {
      if (m.testHost.heldCount() > 0) {
        std::size_t which = 0;
        for (const char c : arguments) which = (which * 10 + static_cast<unsigned char>(c)) % 997;
        m.testHost.release(which % m.testHost.heldCount());
        m.settle();
      }
    } else if (container) {
      m.call(name, containerArguments(arguments));
    } else {
      // Absent arguments (an empty line) are sent as none.
      m.call(
          "QuillaNotification",
          Value::map({{"name", name}, {"args", arguments.empty() ? Value() : Value(arguments)}}));
    }
  }
  m.popToFirst();
  // Replies that come after their page has gone.
  m.testHost.hold("doRequest", false);
  m.testHost.releaseAll();
  m.settle();
  m.checkCrashReports();
  return 0;
}
