#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url_transport.hpp"

namespace foundation::testing {

// A transport for unit tests: records every request and answers it with the next scripted
// reply, or holds it until the test answers it (or it is cancelled). Answers come on the
// global queue, never inside start(). Thread-safe.
class FakeTransport final : public URLTransport {
 public:
  struct Reply {
    // None makes a reply that is not HTTP.
    std::optional<int> status = 200;
    std::string body;
    HTTPHeaderFields headers;
    // Set: the transfer fails with this error instead.
    std::optional<URLError> error;

    static Reply http(int status, std::string body = "", HTTPHeaderFields headers = {});
    static Reply nonHTTP(std::string body = "");
    static Reply failure(URLError::Code code);
  };

  struct Sent {
    TransferId id;
    URLRequest request;
    TransportOptions options;
  };

  // Replies used in order; with none left, requests are held.
  void enqueue(Reply reply);
  std::vector<Sent> sent() const;
  std::size_t heldCount() const;
  std::vector<TransferId> cancelled() const;
  // Answers a held request.
  bool respond(TransferId id, Reply reply);
  // Ends every held request with a cancellation, at once (for the end of a test: a request held
  // for ever would keep its task alive).
  void releaseAll();
  // Waits (real time) until `count` requests have been started.
  bool waitForSent(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  TransferId start(const URLRequest& request, const TransportOptions& options,
                   Completion done) override;
  void cancel(TransferId id) override;

 private:
  static void answer(Completion done, Reply reply, const URL& url);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  TransferId nextId_ = 1;
  std::deque<Reply> script_;
  std::vector<Sent> sent_;
  std::map<TransferId, std::pair<Completion, URL>> held_;
  std::vector<TransferId> cancelled_;
};

}  // namespace foundation::testing
