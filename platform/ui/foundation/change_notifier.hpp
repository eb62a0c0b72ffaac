#pragma once

#include "platform/ui/foundation/callback_list.hpp"
#include "platform/ui/foundation/listenable.hpp"

namespace ui {

// A Listenable that keeps its own listeners. After dispose() it must not be used: adding a
// listener or notifying throws a StateError; removing a listener stays harmless.
class ChangeNotifier : public virtual Listenable {
 public:
  ChangeNotifier() = default;

  ListenerId addListener(VoidCallback listener) override;
  void removeListener(ListenerId id) override;
  bool hasListeners() const { return !listeners_.empty(); }

  // Drops every listener. Calling it twice is an error.
  virtual void dispose();
  bool isDisposed() const { return disposed_; }

 protected:
  // Calls every listener once (see CallbackList for the rules during the walk).
  void notifyListeners();
  // Throws the StateError for use after dispose().
  void checkNotDisposed() const;

 private:
  CallbackList<> listeners_;
  bool disposed_ = false;
};

}  // namespace ui
