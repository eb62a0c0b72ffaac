#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <utility>
#include <variant>

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/request.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/url_session.hpp"

namespace foundation {

// The outcome of a send: the response or the error.
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(SessionTaskError error) : value_(std::move(error)) {}

  bool ok() const { return value_.index() == 0; }
  // Throws the error when there is no value.
  const T& value() const {
    if (!ok()) throw std::get<1>(value_);
    return std::get<0>(value_);
  }
  const SessionTaskError* error() const { return std::get_if<1>(&value_); }

 private:
  std::variant<T, SessionTaskError> value_;
};

// A send in flight. cancel() ends it with a cancellation error (if it has not been answered).
class SessionTask {
 public:
  virtual ~SessionTask() = default;
  virtual void cancel() = 0;
};

// The typed session: builds a request's URL request on the sender's thread, sends it through a
// URL session, parses, checks and turns the reply into the response on the background queue,
// and calls the handler once on the callback queue (the main queue unless the sender names
// another). Thread-safe.
class Session {
 public:
  template <class R>
  using Handler = std::function<void(Result<typename R::Response>)>;

  explicit Session(std::shared_ptr<URLSession> urlSession,
                   DispatchQueue callbackQueue = DispatchQueue::main());
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The process's shared session on the default URL-session configuration; never destroyed.
  static Session& shared();

  template <class R>
  std::shared_ptr<SessionTask> send(R request, Handler<R> handler,
                                    std::optional<DispatchQueue> callbackQueue = std::nullopt);

  // Cancels every pending send of request type R that passes the test (all when none is given);
  // each gets a connection error with URLError cancelled.
  template <class R>
  void cancelRequests(std::function<bool(const R&)> test = {});

  // Sends still waiting for their answer.
  std::size_t pendingCount() const;

  const std::shared_ptr<URLSession>& urlSession() const { return urlSession_; }

 private:
  struct Erased {
    std::type_index type = typeid(void);
    std::shared_ptr<const RequestBase> request;
    // Runs on the callback queue.
    std::function<void(SessionTaskError)> fail;
    // Runs on the background queue: the typed response step; gives what to run on the
    // callback queue.
    std::function<std::function<void()>(const runtime::Json&, const URLResponse&)> succeed;
  };
  struct Entry;
  class Task;

  std::shared_ptr<SessionTask> sendErased(Erased erased, DispatchQueue queue);
  void cancelMatching(std::type_index type, const std::function<bool(const RequestBase&)>& test);

  std::shared_ptr<URLSession> urlSession_;
  DispatchQueue callbackQueue_;
  struct Registry;
  std::shared_ptr<Registry> registry_;
};

template <class R>
std::shared_ptr<SessionTask> Session::send(R request, Handler<R> handler,
                                           std::optional<DispatchQueue> callbackQueue) {
  using Response = typename R::Response;
  auto typed = std::make_shared<const R>(std::move(request));
  auto sharedHandler = std::make_shared<Handler<R>>(std::move(handler));
  Erased erased;
  erased.type = typeid(R);
  erased.request = typed;
  erased.fail = [sharedHandler](SessionTaskError error) {
    if (*sharedHandler) (*sharedHandler)(Result<Response>(std::move(error)));
  };
  erased.succeed = [typed, sharedHandler](const runtime::Json& object,
                                          const URLResponse& urlResponse) -> std::function<void()> {
    std::optional<Result<Response>> result;
    try {
      result.emplace(typed->response(object, urlResponse));
    } catch (const SessionTaskError& e) {
      result.emplace(e);
    } catch (const runtime::Error& e) {
      result.emplace(SessionTaskError::response(e.toString()));
    } catch (const std::exception& e) {
      result.emplace(SessionTaskError::response(e.what()));
    }
    auto boxed = std::make_shared<Result<Response>>(std::move(*result));
    return [sharedHandler, boxed] {
      if (*sharedHandler) (*sharedHandler)(std::move(*boxed));
    };
  };
  return sendErased(std::move(erased), callbackQueue.value_or(callbackQueue_));
}

template <class R>
void Session::cancelRequests(std::function<bool(const R&)> test) {
  cancelMatching(typeid(R), [test = std::move(test)](const RequestBase& request) {
    return !test || test(static_cast<const R&>(request));
  });
}

}  // namespace foundation
