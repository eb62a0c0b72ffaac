/*
 * Runs requests as tasks on a replaceable transport. A session holds the configuration and numbers
 * its tasks; a task goes from suspended to running, possibly canceling, then completed, with its
 * mutex guarding each change. resume() starts the transfer and cancel() asks for its end, but both
 * outcomes arrive in complete(), which queues the handler on the global queue. A started task owns
 * itself through self_ until then, so its creator may let go of it.
 */
#include "platform/foundation/url_session.hpp"

#include "platform/foundation/curl_transport.hpp"
#include "platform/foundation/network_settings.hpp"

namespace foundation {
namespace {

std::mutex& transportMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<URLTransport>& transportSlot() {
  static std::shared_ptr<URLTransport> slot;
  return slot;
}

}  // namespace

std::shared_ptr<URLTransport> URLTransport::defaultTransport() {
  {
    std::lock_guard lock(transportMutex());
    // The lock covers only the slot and is released before the shared curl transport is fetched.
    // An empty slot means that transport, so setting a null default brings it back.
    if (transportSlot()) return transportSlot();
  }
  return CurlTransport::shared();
}

void URLTransport::setDefaultTransport(std::shared_ptr<URLTransport> transport) {
  std::lock_guard lock(transportMutex());
  transportSlot() = std::move(transport);
}

URLSessionConfiguration URLSessionConfiguration::defaultSessionConfiguration() {
  URLSessionConfiguration c;
  c.transportOptions = NetworkSettings::transportOptions();
  c.transport = URLTransport::defaultTransport();
  return c;
}

URLSession::URLSession(URLSessionConfiguration configuration)
    : configuration_(std::move(configuration)) {
  if (!configuration_.transport) configuration_.transport = URLTransport::defaultTransport();
}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration(
    URLSessionConfiguration configuration) {
  return std::make_shared<URLSession>(std::move(configuration));
}

std::shared_ptr<URLSession> URLSession::sharedSession() {
  // The configuration is taken at the first call; a default transport set later does not reach
  // this session.
  static const std::shared_ptr<URLSession> shared =
      sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration());
  return shared;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTaskWithRequest(
    URLRequest request, URLSessionDataTask::CompletionHandler handler) {
  // shared_from_this() needs a session that a shared_ptr already owns, as the factory methods
  // ensure. The task then keeps its session alive.
  return std::make_shared<URLSessionDataTask>(shared_from_this(), std::move(request),
                                              std::move(handler), nextTask_++);
}

URLSessionDataTask::URLSessionDataTask(std::shared_ptr<URLSession> session, URLRequest request,
                                       CompletionHandler handler, std::uint64_t identifier)
    : session_(std::move(session)),
      request_(std::move(request)),
      sent_(request_),
      handler_(std::move(handler)),
      identifier_(identifier) {
  for (const auto& [name, value] : session_->configuration_.httpAdditionalHeaders) {
    // A field the request already has wins over the session's. Only sent_ is changed; request_
    // stays as the caller gave it.
    if (!sent_.valueForHTTPHeaderField(name)) sent_.setValue(value, name);
  }
}

void URLSessionDataTask::resume() {
  std::unique_lock lock(mutex_);
  // A second resume, or one after cancel(), does nothing, so a transfer starts at most once.
  if (state_ != State::suspended) return;
  state_ = State::running;
  self_ = shared_from_this();
  keepAlive_ = DispatchQueue::main().keepAlive();
  lock.unlock();
  // The transport's callback holds no ownership; self_ keeps the task alive until complete() gives
  // it up.
  std::weak_ptr<URLSessionDataTask> weak = self_;
  const auto& config = session_->configuration_;
  const auto id =
      config.transport->start(sent_, config.transportOptions, [weak](TransportResult result) {
        if (auto task = weak.lock()) task->complete(std::move(result));
      });
  lock.lock();
  // A cancel() made while the lock was released found no transfer to stop and only set the state.
  // The id is known now, so that cancel is passed on below. If the task has already completed, the
  // id is not kept.
  if (state_ == State::running || state_ == State::canceling) transfer_ = id;
  const bool cancelNow = state_ == State::canceling;
  lock.unlock();
  if (cancelNow) config.transport->cancel(id);
}

void URLSessionDataTask::cancel() {
  std::unique_lock lock(mutex_);
  if (state_ == State::completed || state_ == State::canceling) return;
  if (state_ == State::suspended) {
    // Never started: complete as cancelled without touching the network.
    state_ = State::canceling;
    self_ = shared_from_this();
    lock.unlock();
    DispatchQueue::global().async([task = shared_from_this()] {
      task->complete({std::nullopt, {}, URLError(URLError::Code::cancelled, "cancelled")});
    });
    return;
  }
  state_ = State::canceling;
  // Copied under the lock so that the transport is called without it; a result delivered during
  // that call can then lock the mutex in complete().
  const auto transfer = transfer_;
  lock.unlock();
  if (transfer) session_->configuration_.transport->cancel(*transfer);
}

URLSessionDataTask::State URLSessionDataTask::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void URLSessionDataTask::complete(TransportResult result) {
  std::unique_lock lock(mutex_);
  // The first result wins; a later one is dropped.
  if (state_ == State::completed) return;
  const bool cancelled = state_ == State::canceling;
  state_ = State::completed;
  // Moving self_ out ends the task's hold on itself, while the local copy keeps the object and its
  // mutex alive through the rest of this method.
  auto self = std::move(self_);
  auto keepAlive = std::make_shared<DispatchQueue::KeepAlive>(std::move(keepAlive_));
  auto handler = std::move(handler_);
  lock.unlock();
  // A reply that came in after cancel() is discarded and reported as cancelled; an error from the
  // transport is passed on as it is.
  if (cancelled && !result.error) {
    result = {std::nullopt, {}, URLError(URLError::Code::cancelled, "cancelled")};
  }
  // Completion runs on the session's queue, not on the transport's thread.
  DispatchQueue::global().async([handler = std::move(handler), result = std::move(result),
                                 self = std::move(self),
                                 keepAlive = std::move(keepAlive)]() mutable {
    if (handler) {
      if (result.error) {
        handler(std::nullopt, std::nullopt, std::move(result.error));
      } else {
        handler(std::move(result.data), std::move(result.response), std::nullopt);
      }
    }
    // Released only after the handler has returned, so the main queue's keep-alive spans the whole
    // task.
    keepAlive->reset();
  });
}

}  // namespace foundation
