#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/url_error.hpp"
#include "platform/foundation/url_request.hpp"
#include "platform/foundation/url_transport.hpp"

namespace foundation {

// How a session sends: headers added to every request (a request's own field of the same name
// wins), the trust anchors and loopback routes, and the transport.
struct URLSessionConfiguration {
  // Starts from the process's network settings and the default transport.
  static URLSessionConfiguration defaultSessionConfiguration();

  HTTPHeaderFields httpAdditionalHeaders;
  TransportOptions transportOptions;
  std::shared_ptr<URLTransport> transport;
};

class URLSession;

// One transfer of a session. Made suspended; resume() starts it. The completion handler (if
// any) runs once on the global queue; a cancelled task completes with URLError cancelled.
// While a task runs it keeps its session alive and the main loop's run() waiting.
class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
 public:
  enum class State { suspended, running, canceling, completed };
  using CompletionHandler =
      std::function<void(std::optional<std::string> data, std::optional<URLResponse> response,
                         std::optional<URLError> error)>;

  void resume();
  void cancel();
  State state() const;
  std::uint64_t taskIdentifier() const { return identifier_; }
  const URLRequest& originalRequest() const { return request_; }
  // The request as sent: with the session's additional headers.
  const URLRequest& currentRequest() const { return sent_; }

  URLSessionDataTask(std::shared_ptr<URLSession> session, URLRequest request,
                     CompletionHandler handler, std::uint64_t identifier);

 private:
  void complete(TransportResult result);

  std::shared_ptr<URLSession> session_;
  URLRequest request_;
  URLRequest sent_;
  CompletionHandler handler_;
  std::uint64_t identifier_;
  mutable std::mutex mutex_;
  State state_ = State::suspended;
  std::optional<URLTransport::TransferId> transfer_;
  DispatchQueue::KeepAlive keepAlive_;
  std::shared_ptr<URLSessionDataTask> self_;
};

class URLSession : public std::enable_shared_from_this<URLSession> {
 public:
  static std::shared_ptr<URLSession> sessionWithConfiguration(
      URLSessionConfiguration configuration);
  // The process's shared session, on the default configuration of its first use.
  static std::shared_ptr<URLSession> sharedSession();

  std::shared_ptr<URLSessionDataTask> dataTaskWithRequest(
      URLRequest request, URLSessionDataTask::CompletionHandler handler = {});

  const URLSessionConfiguration& configuration() const { return configuration_; }

  explicit URLSession(URLSessionConfiguration configuration);

 private:
  friend class URLSessionDataTask;
  URLSessionConfiguration configuration_;
  std::atomic<std::uint64_t> nextTask_{1};
};

}  // namespace foundation
