#pragma once

// Work run off the loop's thread, its result delivered back to it: a decode, a parse, anything
// that would keep the loop from its next turn for too long. The work runs on a small pool of
// workers shared by the process; the future completes on the loop that started the work, in the
// zone that started it, as a posted task (see EventLoop::setWaitsForBackgroundWork for when).
// The work must own what it reads: it runs on another thread, maybe after its caller has gone.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/zone.hpp"

namespace runtime {

// Workers that run background work at once: at most this many jobs run side by side.
unsigned backgroundWorkerCount();

namespace detail {

class BackgroundJobs {
 public:
  // Starts `work` on a worker for the current loop; `deliver` runs on that loop once the work is
  // done. False (neither runs) when the workers have stopped, as the process exits.
  static bool submit(std::function<void()> work, EventLoop::Task deliver);
};

}  // namespace detail

// Runs `work` on a background worker. The future has its result, or the exception it threw as
// its error; if the loop has gone by the time the work is done, the result is dropped there.
template <class T>
Future<T> runInBackground(std::function<T()> work) {
  if (!work) return Future<T>::error(ArgumentError("no background work to run"));
  struct Outcome {
    std::optional<detail::Stored<T>> value;
    std::exception_ptr error;
  };
  // Written by the worker, read on the loop once the loop has heard that the work is done.
  auto outcome = std::make_shared<Outcome>();
  // The completer never leaves the loop's thread: a worker holds only the outcome.
  Completer<T> completer;
  auto run = [work = std::move(work), outcome] {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        outcome->value.emplace();
      } else {
        outcome->value.emplace(work());
      }
    } catch (...) {
      outcome->error = std::current_exception();
    }
  };
  auto deliver = [completer, outcome, zone = Zone::current()] {
    zone->runGuarded([&] {
      if (outcome->error) {
        completer.completeError(outcome->error);
      } else if constexpr (std::is_void_v<T>) {
        completer.complete();
      } else {
        completer.complete(std::move(*outcome->value));
      }
    });
  };
  if (!detail::BackgroundJobs::submit(std::move(run), std::move(deliver)))
    return Future<T>::error(StateError("background work has stopped"));
  return completer.future();
}

}  // namespace runtime
