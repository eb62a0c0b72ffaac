#pragma once
// The completion handler a provider calls with its answer. It may be copied and called from any
// thread; the answer reaches the asking event loop as a posted task. Only the first call counts:
// a later one is ignored and reported through the debug print, since a provider that answers
// twice has a fault the system would otherwise hide.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/event_loop.hpp"

namespace widgetkit {

template <class T>
class Completion {
 public:
  // `what` names the request in the report of a repeated call ("snapshot of WeatherWidget").
  Completion(std::string what, std::function<void(T)> deliver)
      : state_(std::make_shared<State>(std::move(what), std::move(deliver),
                                       runtime::EventLoop::current().weakRef())) {}

  void operator()(T value) const {
    if (state_->called.exchange(true)) {
      runtime::debugPrint("widgetkit: the " + state_->what +
                          " was completed more than once; the later completion is ignored");
      return;
    }
    auto loop = state_->loop.lock();
    if (!loop) return;
    auto state = state_;
    loop->post([state, value = std::move(value)]() mutable {
      if (state->deliver) state->deliver(std::move(value));
    });
  }
  bool wasCalled() const { return state_->called.load(); }

 private:
  struct State {
    State(std::string w, std::function<void(T)> d, std::weak_ptr<runtime::EventLoop> l)
        : what(std::move(w)), deliver(std::move(d)), loop(std::move(l)) {}
    std::string what;
    std::function<void(T)> deliver;
    std::weak_ptr<runtime::EventLoop> loop;
    std::atomic<bool> called{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace widgetkit
