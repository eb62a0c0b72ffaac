// Starts the module through its exported entry, lets it track a page, and returns, so that
// everything the module keeps for its lifetime is destroyed at exit in whatever order the
// process chooses. Run under AddressSanitizer (with leak detection) it shows that no static of
// the module depends on another's destruction order. Exit status 0 when the page was tracked.

#include <cstdio>
#include <memory>
#include <string>

#include "config/build_settings.hpp"
#include "host/test_host/test_host.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

extern "C" int nimbo_app_main(channels::BinaryMessenger* messenger, int argc,
                              const char* const* argv, const char* initialUrl);

int main() {
  runtime::setDebugPrintSink([](std::string_view) {});
  auto clock = std::make_shared<runtime::FakeClock>(runtime::RealClock().now());
  runtime::EventLoop loop(clock);
  runtime::EventLoop::Scope scope(loop);
  ui::PlatformDispatcher dispatcher;
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;

  channels::MessengerLink link;
  host::TestHost host(link.hostSide());
  for (const char* channel : {"nimbo.container", "plugins.device_info", "plugins.package_info"}) {
    host.listen(channel);
  }
  host.replyValue("page.getQuillaControllerReferURI", channels::Value("host://referrer"));
  host.replyValue("getDeviceInfo", channels::Value(channels::ValueMap()));
  host.replyValue("getAll", channels::Value(channels::ValueMap()));
  // The shop sheet asks for its shop; a server error leaves it empty (and toasts).
  host.replyValue("doRequest", channels::Value::map({{"error", R"({"msg": "offline"})"}}));

  const std::string url =
      "tavlin.internal://" + std::string(settings::kAppUrlHost) + "/beanshop/12";
  if (nimbo_app_main(&link.moduleSide(), 0, nullptr, url.c_str()) != 0) {
    std::fprintf(stderr, "module_exit: the module did not start\n");
    return 1;
  }
  loop.advance(runtime::seconds(2));
  const bool tracked = !host.callsTo("brakkenLogger").empty();
  const bool reported = !host.callsTo("postException").empty();

  binding.detachRootWidget();
  loop.runUntilIdle();
  if (!tracked || reported) {
    std::fprintf(stderr, "module_exit: tracked=%d crash reports=%d\n", tracked, reported);
    return 1;
  }
  return 0;
}
