#pragma once
// What the module's fuzz targets share: the world a host process gives the module (a virtual
// clock and its loop, the toolkit's bindings, the channels' two ends), and the one kind of
// failure the module may give.
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/channels/binary_messenger.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace fuzz {

struct ModuleWorld {
  std::shared_ptr<runtime::FakeClock> clock =
      std::make_shared<runtime::FakeClock>(runtime::RealClock().now());
  runtime::EventLoop loop{clock};
  runtime::EventLoop::Scope scope{loop};
  ui::PlatformDispatcher dispatcher;
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;
  channels::MessengerLink link;
};

// A failure the module may report: the platform's own errors (PlatformException and
// MissingPluginException among them), never another exception.
inline void checkFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const runtime::Error&) {
  } catch (...) {
    std::abort();
  }
}

}  // namespace fuzz
