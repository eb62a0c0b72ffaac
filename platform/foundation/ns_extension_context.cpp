/*
 * Ends a request once and then runs what hangs on its end. Both ending calls store their result
 * under the mutex and then go through end(), which lets through just the caller that finds the
 * state open. The end callback runs first, on that caller's thread; the completion handler is
 * queued after it.
 */
#include "platform/foundation/ns_extension_context.hpp"

#include <utility>

#include "platform/foundation/dispatch_queue.hpp"

namespace foundation {

// The callback is copied under the lock and called after its release, because it may read state()
// or cancelError(), which take the same non-recursive mutex.
bool NSExtensionContext::end(State state) {
  std::function<void(State)> onEnd;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::open) return false;
    state_ = state;
    onEnd = onEnd_;
  }
  if (onEnd) onEnd(state);
  return true;
}

void NSExtensionContext::completeRequestReturningItems(std::vector<std::any> items,
                                                       CompletionHandler completionHandler) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::open) return;
    returned_ = items.size();
  }
  if (!end(State::completed)) return;
  if (completionHandler) {
    auto handlers = handlers_;
    {
      // Counted before the block is queued, so a wait begun after this call returns cannot see
      // zero while the handler is still pending.
      std::lock_guard lock(handlers->mutex);
      ++handlers->running;
    }
    // The process lives on until the handler has returned, and the main queue with it: the
    // handler may hand work to it.
    auto keepAlive = std::make_shared<DispatchQueue::KeepAlive>(DispatchQueue::main().keepAlive());
    DispatchQueue::global().async([handlers, keepAlive, handler = std::move(completionHandler)] {
      handler(false);
      keepAlive->reset();
      std::lock_guard lock(handlers->mutex);
      --handlers->running;
      handlers->done.notify_all();
    });
  }
}

void NSExtensionContext::cancelRequestWithError(std::string error) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::open) return;
    error_ = std::move(error);
  }
  end(State::cancelled);
}

NSExtensionContext::State NSExtensionContext::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::optional<std::string> NSExtensionContext::cancelError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::size_t NSExtensionContext::returnedItemCount() const {
  std::lock_guard lock(mutex_);
  return returned_;
}

bool NSExtensionContext::waitForCompletionHandlers(std::chrono::milliseconds timeout) {
  std::unique_lock lock(handlers_->mutex);
  // With no handler running the predicate holds at once and the call returns true without waiting.
  return handlers_->done.wait_for(lock, timeout, [this] { return handlers_->running == 0; });
}

void NSExtensionContext::setOnEnd(std::function<void(State)> onEnd) {
  std::lock_guard lock(mutex_);
  onEnd_ = std::move(onEnd);
}

}  // namespace foundation
