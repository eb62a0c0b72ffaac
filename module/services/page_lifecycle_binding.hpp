#pragma once

#include <memory>
#include <vector>

#include "module/services/nmb_method_channel_handler.hpp"
#include "platform/ui/foundation/listenable.hpp"

namespace app {

// Told when the host covers and uncovers its page that holds the module.
class PageLifecycleObserver {
 public:
  virtual ~PageLifecycleObserver() = default;
  virtual void onPageShow();
  virtual void onPageHide();
};

class PageLifecycleBinding {
 public:
  // Adds the observer unless it is already in the set. The observer keeps the handle: its
  // destruction removes the registration, and it may outlive the set. Adding an observer that is
  // present answers an empty handle (the first registration keeps owning it).
  [[nodiscard]] static ui::ListenerHandle addObserver(PageLifecycleObserver& observer);
  static void removeObserver(PageLifecycleObserver& observer);
  // Each observer in insertion order; one removed during the walk is not called afterwards. An
  // observer that throws stops the walk and the error goes to the caller.
  static void onPageShow();
  static void onPageHide();
  static std::size_t observerCount();
  static void resetForTesting();
};

// Takes "onPageShow" and "onPageHide" from the host.
class LifecycleMethodHandler : public NMBMethodChannelHandler {
 public:
  static void prepare();
  bool canHandleMethodCall(const channels::MethodCall& call) override;
  runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call) override;
  std::string toString() const override;

 private:
  std::vector<std::string> methods_{"onPageShow", "onPageHide"};
};

}  // namespace app
