/*
 * Issues listener ids from one atomic counter and runs the removal closure carried by each handle,
 * so dropping a handle undoes one registration.
 */
#include "platform/ui/foundation/listenable.hpp"

#include <atomic>

namespace ui {

ListenerId nextListenerId() {
  static std::atomic<ListenerId> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& other) noexcept {
  if (this != &other) {
    reset();
    remove_ = std::move(other.remove_);
    other.remove_ = nullptr;
  }
  return *this;
}

void ListenerHandle::reset() noexcept {
  // The closure is moved out and the member cleared before it runs, so a nested reset() finds
  // nothing to remove.
  auto remove = std::move(remove_);
  remove_ = nullptr;
  if (!remove) return;
  try {
    remove();
  } catch (...) {
    // Removal only erases an entry; nothing useful can be done if it fails.
  }
}

ListenerHandle Listenable::listen(VoidCallback listener) {
  ListenerId id = addListener(std::move(listener));
  return makeHandle([this](ListenerId i) { removeListener(i); }, id);
}

ListenerHandle Listenable::makeHandle(std::function<void(ListenerId)> remove, ListenerId id) const {
  const auto alive = lifetime_.observer();
  return ListenerHandle([alive, remove = std::move(remove), id] {
    // This check must come first, because remove may hold a raw this, as the closure from listen()
    // does.
    if (alive.alive()) remove(id);
  });
}

}  // namespace ui
