#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/foundation/listenable.hpp"

namespace ui {

// The registry behind listeners and observers. notify() walks a snapshot: listeners added during a
// notification wait for the next one, and a listener removed during a notification is not called
// if its turn has not come yet. A listener that throws is reported and the others still run.
template <class... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  CallbackList() = default;
  // A notification still walking its snapshot calls nobody more once the list is gone.
  ~CallbackList() { clear(); }
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  ListenerId add(Callback callback) {
    auto entry = std::make_shared<Entry>(Entry{nextListenerId(), std::move(callback), false});
    entries_.push_back(entry);
    return entry->id;
  }

  bool remove(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  void clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  void notify(const char* library, const char* context, Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (entry->removed) continue;
      try {
        entry->callback(args...);
      } catch (...) {
        reportError(ErrorDetails{std::current_exception(), library, context});
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Callback callback;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace ui
