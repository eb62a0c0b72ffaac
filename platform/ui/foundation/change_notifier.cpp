/*
 * Guards a listener list with a one-way disposed flag: adding, notifying and disposing throw once
 * it is set, while removal skips the check so that late cleanup still works.
 */
#include "platform/ui/foundation/change_notifier.hpp"

#include "platform/runtime/errors.hpp"

namespace ui {

void ChangeNotifier::checkNotDisposed() const {
  if (disposed_) {
    throw runtime::StateError(
        "A ChangeNotifier was used after being disposed. Once you have called dispose() on a "
        "ChangeNotifier, it can no longer be used.");
  }
}

ListenerId ChangeNotifier::addListener(VoidCallback listener) {
  checkNotDisposed();
  return listeners_.add(std::move(listener));
}

void ChangeNotifier::removeListener(ListenerId id) { listeners_.remove(id); }

void ChangeNotifier::dispose() {
  checkNotDisposed();
  disposed_ = true;
  // Also marks the entries removed, so disposing from inside a listener stops the walk in
  // progress.
  listeners_.clear();
}

void ChangeNotifier::notifyListeners() {
  checkNotDisposed();
  listeners_.notify("foundation library", "while dispatching notifications for a ChangeNotifier");
}

}  // namespace ui
