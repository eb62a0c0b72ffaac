#pragma once

#include <any>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// The request an app extension serves, as the system hands it over: the input items (each
// normally an NSExtensionItem) and the two ways to end it. The system side (a runner, a test)
// reads how it ended. Thread-safe.
class NSExtensionContext {
 public:
  // Runs once on the global queue, never on the main queue: an extension may block in it until
  // its last work is done, and the main queue keeps running meanwhile. The argument says whether
  // the system let it run out of time.
  using CompletionHandler = std::function<void(bool expired)>;

  enum class State { open, completed, cancelled };

  explicit NSExtensionContext(std::vector<std::any> inputItems)
      : inputItems_(std::move(inputItems)) {}

  const std::vector<std::any>& inputItems() const { return inputItems_; }

  // Ends the request with the items; a request that has ended already stays as it is (the
  // handler is not run).
  void completeRequestReturningItems(std::vector<std::any> items,
                                     CompletionHandler completionHandler = {});
  // Ends the request as failed with the error's text.
  void cancelRequestWithError(std::string error);

  State state() const;
  std::optional<std::string> cancelError() const;
  std::size_t returnedItemCount() const;
  // For the system side: waits (real time) until every completion handler given so far has
  // returned; false when the time-out passes first.
  bool waitForCompletionHandlers(std::chrono::milliseconds timeout);
  // Called (on the ending thread) when the request ends; for the system side.
  void setOnEnd(std::function<void(State)> onEnd);

 private:
  bool end(State state);

  const std::vector<std::any> inputItems_;
  mutable std::mutex mutex_;
  State state_ = State::open;
  std::optional<std::string> error_;
  std::size_t returned_ = 0;
  std::function<void(State)> onEnd_;
  // Shared with the handlers in flight, which may outlive the context.
  struct Handlers {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
  };
  std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
};

}  // namespace foundation
