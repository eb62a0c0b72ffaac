/*
 * Binds future callbacks to zones as microtasks and builds a timed future.
 */
#include "platform/runtime/future.hpp"

#include "platform/runtime/event_loop.hpp"

namespace runtime {
namespace detail {

void scheduleInZone(const std::shared_ptr<Zone>& zone, std::function<void()> f) {
  EventLoop::current().scheduleMicrotask(zone->bindGuarded(std::move(f)));
}

}  // namespace detail

Future<void> delayed(Duration delay) {
  Completer<void> completer;
  // The captured copy keeps the future from being abandoned on return.
  Timer::run(delay, [completer] { completer.complete(); });
  return completer.future();
}

}  // namespace runtime
