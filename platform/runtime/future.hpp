#pragma once

// Single-threaded futures shaped like the platform runtime's, with C++20 coroutine support:
// a function returning Future<T> may co_await other futures. Continuations always run as
// microtasks, in the zone that registered them. A failed future that nobody listens to reaches
// its zone's uncaught-error handler, once.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/zone.hpp"

namespace runtime {

template <class T>
class Future;
template <class T>
class Completer;

namespace detail {

template <class T>
struct StoredOf {
  using type = T;
};
template <>
struct StoredOf<void> {
  using type = std::monostate;
};
template <class T>
using Stored = typename StoredOf<T>::type;

template <class T>
struct IsFuture : std::false_type {};
template <class T>
struct IsFuture<Future<T>> : std::true_type {
  using value_type = T;
};

template <class T, class F>
struct ThenResult {
  using type = std::invoke_result_t<F, const Stored<T>&>;
};
template <class F>
struct ThenResult<void, F> {
  using type = std::invoke_result_t<F>;
};

void scheduleInZone(const std::shared_ptr<Zone>& zone, std::function<void()> f);

template <class T>
class FutureState {
 public:
  using Callback = std::function<void(const FutureState&)>;

  FutureState() : zone_(Zone::current()) {}

  bool completed() const { return completed_; }
  bool hasError() const { return static_cast<bool>(error_); }
  const std::exception_ptr& error() const { return error_; }
  const Stored<T>& value() const { return *value_; }

  void complete(Stored<T> v) {
    if (completed_) throw StateError("Future already completed");
    value_.emplace(std::move(v));
    finish();
  }
  void completeError(std::exception_ptr e) {
    if (completed_) throw StateError("Future already completed");
    if (!e) e = std::make_exception_ptr(ArgumentError("null error"));
    error_ = std::move(e);
    finish();
  }

  // Registers a callback that runs, as a microtask in the current zone, once completed.
  void listen(Callback cb) {
    handled_ = true;
    auto zone = Zone::current();
    if (completed_) {
      dispatch(zone, std::move(cb));
    } else {
      waiting_.push_back({std::move(zone), std::move(cb)});
    }
  }
  void markHandled() { handled_ = true; }

  // The producer went away without completing: nobody can complete this future any more.
  // Waiting callbacks are dropped, which also destroys coroutines suspended on it.
  void abandon() {
    auto waiting = std::move(waiting_);
    waiting_.clear();
    waiting.clear();
  }

 private:
  struct Waiting {
    std::shared_ptr<Zone> zone;
    Callback cb;
  };

  void dispatch(const std::shared_ptr<Zone>& zone, Callback cb) {
    // The callback keeps the state alive until it has run.
    auto self = selfRef();
    scheduleInZone(zone, [self, cb = std::move(cb)] { cb(*self); });
  }

  void finish() {
    completed_ = true;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) dispatch(w.zone, std::move(w.cb));
    if (error_ && waiting.empty()) {
      auto self = selfRef();
      scheduleInZone(zone_, [self] {
        if (self->handled_) return;
        self->handled_ = true;
        self->zone_->handleUncaughtError(self->error_);
      });
    }
  }

  std::shared_ptr<FutureState> selfRef() { return self_.lock(); }

  template <class U>
  friend std::shared_ptr<FutureState<U>> makeState();

  std::weak_ptr<FutureState> self_;
  std::shared_ptr<Zone> zone_;
  std::optional<Stored<T>> value_;
  std::exception_ptr error_;
  bool completed_ = false;
  bool handled_ = false;
  std::vector<Waiting> waiting_;
};

template <class T>
std::shared_ptr<FutureState<T>> makeState() {
  auto s = std::make_shared<FutureState<T>>();
  s->self_ = s;
  return s;
}

// The completing side. When the last producer goes away uncompleted, the state is abandoned.
template <class T>
class Producer {
 public:
  Producer() : state_(makeState<T>()) {}
  ~Producer() {
    if (!state_->completed()) state_->abandon();
  }
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;
  const std::shared_ptr<FutureState<T>>& state() const { return state_; }

 private:
  std::shared_ptr<FutureState<T>> state_;
};

// Owns a suspended coroutine until it is resumed; destroys it if it never is.
class HandleOwner {
 public:
  explicit HandleOwner(std::coroutine_handle<> h) : h_(h) {}
  ~HandleOwner() {
    if (h_) h_.destroy();
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;
  void resume() { std::exchange(h_, {}).resume(); }

 private:
  std::coroutine_handle<> h_;
};

template <class T>
struct FuturePromise;

}  // namespace detail

template <class T>
class Future {
 public:
  using value_type = T;
  using promise_type = detail::FuturePromise<T>;
  using Stored = detail::Stored<T>;

  // A future that never completes.
  Future() : state_(detail::makeState<T>()) {}

  template <class U = T>
  requires(!std::is_void_v<U>) static Future value(U v) {
    auto s = detail::makeState<T>();
    s->complete(std::move(v));
    return Future(s);
  }
  template <class U = T>
  requires std::is_void_v<U>
  static Future value() {
    auto s = detail::makeState<T>();
    s->complete(std::monostate{});
    return Future(s);
  }
  static Future error(std::exception_ptr e) {
    auto s = detail::makeState<T>();
    s->completeError(std::move(e));
    return Future(s);
  }
  template <class E>
  requires std::is_base_of_v<std::exception, E>
  static Future error(E e) { return error(std::make_exception_ptr(std::move(e))); }

  bool isCompleted() const { return state_->completed(); }
  bool hasError() const { return state_->completed() && state_->hasError(); }

  // Low level: f(value-or-null, error) once completed. Marks the future as handled.
  void onComplete(std::function<void(const Stored*, std::exception_ptr)> f) const {
    state_->listen([f = std::move(f)](const detail::FutureState<T>& s) {
      if (s.hasError()) {
        f(nullptr, s.error());
      } else {
        f(&s.value(), nullptr);
      }
    });
  }

  // then(f): f takes the value (nothing for Future<void>) and returns a value, nothing or a future.
  template <class F>
  auto then(F f) const {
    using R = typename detail::ThenResult<T, F>::type;
    using Out = std::conditional_t<detail::IsFuture<R>::value, R, Future<R>>;
    using OutT = typename Out::value_type;
    auto producer = std::make_shared<detail::Producer<OutT>>();
    Out out(producer->state());
    onComplete([producer, f = std::move(f)](const Stored* v, std::exception_ptr e) mutable {
      if (e) {
        producer->state()->completeError(e);
        return;
      }
      try {
        if constexpr (detail::IsFuture<R>::value) {
          R inner = callWith(f, *v);
          inner.onComplete([producer](const typename R::Stored* iv, std::exception_ptr ie) {
            if (ie) {
              producer->state()->completeError(ie);
            } else {
              producer->state()->complete(*iv);
            }
          });
        } else if constexpr (std::is_void_v<R>) {
          callWith(f, *v);
          producer->state()->complete(std::monostate{});
        } else {
          producer->state()->complete(callWith(f, *v));
        }
      } catch (...) {
        producer->state()->completeError(std::current_exception());
      }
    });
    return out;
  }

  // catchError(f): f takes the error and returns a replacement value (nothing for void).
  template <class F>
  Future catchError(F f) const {
    auto producer = std::make_shared<detail::Producer<T>>();
    Future out(producer->state());
    onComplete([producer, f = std::move(f)](const Stored* v, std::exception_ptr e) mutable {
      if (!e) {
        producer->state()->complete(*v);
        return;
      }
      try {
        if constexpr (std::is_void_v<T>) {
          f(e);
          producer->state()->complete(std::monostate{});
        } else {
          producer->state()->complete(f(e));
        }
      } catch (...) {
        producer->state()->completeError(std::current_exception());
      }
    });
    return out;
  }

  // whenComplete(f): f runs either way; the result passes through (or f's error replaces it).
  template <class F>
  Future whenComplete(F f) const {
    auto producer = std::make_shared<detail::Producer<T>>();
    Future out(producer->state());
    onComplete([producer, f = std::move(f)](const Stored* v, std::exception_ptr e) mutable {
      try {
        f();
      } catch (...) {
        producer->state()->completeError(std::current_exception());
        return;
      }
      if (e) {
        producer->state()->completeError(e);
      } else {
        producer->state()->complete(*v);
      }
    });
    return out;
  }

  // Marks the future as handled: its error, if any, is dropped.
  void ignore() const { state_->markHandled(); }

  struct Awaiter {
    std::shared_ptr<detail::FutureState<T>> state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
      auto owner = std::make_shared<detail::HandleOwner>(h);
      state->listen([owner](const detail::FutureState<T>&) { owner->resume(); });
    }
    T await_resume() const {
      if (state->hasError()) std::rethrow_exception(state->error());
      if constexpr (!std::is_void_v<T>) return state->value();
    }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

  explicit Future(std::shared_ptr<detail::FutureState<T>> s) : state_(std::move(s)) {}

 private:
  template <class F>
  static decltype(auto) callWith(F& f, const Stored& v) {
    if constexpr (std::is_void_v<T>) {
      (void)v;
      return f();
    } else {
      return f(v);
    }
  }

  std::shared_ptr<detail::FutureState<T>> state_;
};

template <class T>
class Completer {
 public:
  Completer() : producer_(std::make_shared<detail::Producer<T>>()) {}

  Future<T> future() const { return Future<T>(producer_->state()); }
  bool isCompleted() const { return producer_->state()->completed(); }

  template <class U = T>
  requires(!std::is_void_v<U>) void complete(U v) const {
    producer_->state()->complete(std::move(v));
  }
  template <class U = T>
  requires std::is_void_v<U>
  void complete() const { producer_->state()->complete(std::monostate{}); }
  // Completes with the outcome of another future.
  void completeFrom(const Future<T>& other) const {
    auto producer = producer_;
    other.onComplete([producer](const detail::Stored<T>* v, std::exception_ptr e) {
      if (e) {
        producer->state()->completeError(e);
      } else {
        producer->state()->complete(*v);
      }
    });
  }
  void completeError(std::exception_ptr e) const {
    producer_->state()->completeError(std::move(e));
  }
  template <class E>
  requires std::is_base_of_v<std::exception, E>
  void completeError(E e) const { completeError(std::make_exception_ptr(std::move(e))); }

 private:
  std::shared_ptr<detail::Producer<T>> producer_;
};

namespace detail {

template <class T>
struct FuturePromiseBase {
  std::shared_ptr<Producer<T>> producer = std::make_shared<Producer<T>>();
  Future<T> get_return_object() { return Future<T>(producer->state()); }
  // Like the runtime's async functions: the body runs at once, up to its first await.
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { producer->state()->completeError(std::current_exception()); }
};

template <class T>
struct FuturePromise : FuturePromiseBase<T> {
  template <class U>
  void return_value(U&& v) {
    this->producer->state()->complete(T(std::forward<U>(v)));
  }
};

template <>
struct FuturePromise<void> : FuturePromiseBase<void> {
  void return_void() { this->producer->state()->complete(std::monostate{}); }
};

}  // namespace detail

// A future that completes after the delay (on the current loop's clock).
Future<void> delayed(Duration delay);

// Waits for every future; fails with the error of the first failed one in list order. The
// others' errors count as handled.
template <class T>
Future<std::vector<T>> waitAll(std::vector<Future<T>> futures) {
  for (auto& f : futures) f.ignore();
  std::vector<T> results;
  results.reserve(futures.size());
  for (auto& f : futures) results.push_back(co_await f);
  co_return results;
}

}  // namespace runtime
