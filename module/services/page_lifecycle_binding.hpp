#pragma once

#include <memory>
#include <vector>

#include "module/services/nmb_method_channel_handler.hpp"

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
  // Observers are held by identity; an observer removes itself before it is destroyed.
  static void addObserver(PageLifecycleObserver* observer);
  static void removeObserver(PageLifecycleObserver* observer);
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
