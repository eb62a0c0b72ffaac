/*
 * Turns a provider's callback answer into a future. The completion handler and a timer share one
 * record per request; whichever reaches it first settles the future, and the later one finds it
 * settled and does nothing. The two public functions differ in the answer type, the label and the
 * provider method they ask.
 */
#include "platform/widgetkit/provider_requests.hpp"

#include <fmt/format.h>

#include <chrono>

#include "platform/runtime/event_loop.hpp"

namespace widgetkit {
namespace {

// One request: answered by the provider or by the timer, whichever comes first.
template <class T>
struct Pending {
  runtime::Completer<T> completer;
  runtime::Timer timer;
  bool settled = false;

  void settle(T value) {
    if (settled) return;
    settled = true;
    // Dropping the handle ends the cycle between this record and the timer's callback.
    timer.cancel();
    timer = {};
    completer.complete(std::move(value));
  }
  void fail(std::exception_ptr error) {
    if (settled) return;
    settled = true;
    timer.cancel();
    timer = {};
    completer.completeError(std::move(error));
  }
};

template <class T, class Ask>
runtime::Future<T> request(const std::string& what, runtime::Duration timeout, Ask ask) {
  auto pending = std::make_shared<Pending<T>>();
  auto future = pending->completer.future();
  const double secs = std::chrono::duration<double>(timeout).count();
  // The timer's callback owns the record and the record owns the timer, which keeps the record
  // alive after this function returns. Settling it breaks that ring.
  pending->timer = runtime::Timer::run(timeout, [pending, what, secs] {
    pending->fail(std::make_exception_ptr(
        ProviderTimeout(fmt::format("the {} did not complete within {} s", what, secs))));
  });
  // A provider that throws while it is asked fails the future at once instead of at the time-out.
  // If it had already called its handler, that answer is still a posted task and later finds the
  // record settled, so the exception wins.
  try {
    ask(Completion<T>(what, [pending](T value) { pending->settle(std::move(value)); }));
  } catch (...) {
    pending->fail(std::current_exception());
  }
  return future;
}

}  // namespace

runtime::Future<AnyTimelineEntry> requestSnapshot(const WidgetConfiguration& configuration,
                                                  const TimelineProviderContext& context,
                                                  runtime::Duration timeout) {
  return request<AnyTimelineEntry>("snapshot of " + configuration.kind(), timeout,
                                   [&](Completion<AnyTimelineEntry> done) {
                                     configuration.provider().getSnapshot(context, std::move(done));
                                   });
}

runtime::Future<AnyTimeline> requestTimeline(const WidgetConfiguration& configuration,
                                             const TimelineProviderContext& context,
                                             runtime::Duration timeout) {
  return request<AnyTimeline>("timeline of " + configuration.kind(), timeout,
                              [&](Completion<AnyTimeline> done) {
                                configuration.provider().getTimeline(context, std::move(done));
                              });
}

}  // namespace widgetkit
