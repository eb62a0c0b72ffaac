#include "module/services/page_lifecycle_binding.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/debug_print.hpp"

namespace app {
namespace {
std::vector<PageLifecycleObserver*>& observers() {
  static std::vector<PageLifecycleObserver*> set;
  return set;
}
}  // namespace

void PageLifecycleObserver::onPageShow() { runtime::debugPrint("LifecyclePage - onPageShow"); }
void PageLifecycleObserver::onPageHide() { runtime::debugPrint("LifecyclePage - onPageHide"); }

void PageLifecycleBinding::addObserver(PageLifecycleObserver* observer) {
  auto& set = observers();
  if (observer && std::find(set.begin(), set.end(), observer) == set.end()) set.push_back(observer);
}

void PageLifecycleBinding::removeObserver(PageLifecycleObserver* observer) {
  std::erase(observers(), observer);
}

void PageLifecycleBinding::onPageShow() {
  // A copy, so that an observer that removes itself cannot break the walk.
  const auto set = observers();
  for (auto* o : set) {
    if (std::find(observers().begin(), observers().end(), o) != observers().end()) o->onPageShow();
  }
}

void PageLifecycleBinding::onPageHide() {
  const auto set = observers();
  for (auto* o : set) {
    if (std::find(observers().begin(), observers().end(), o) != observers().end()) o->onPageHide();
  }
}

std::size_t PageLifecycleBinding::observerCount() { return observers().size(); }
void PageLifecycleBinding::resetForTesting() { observers().clear(); }

void LifecycleMethodHandler::prepare() {
  NMBMethodChannelManager::instance().addHandler(std::make_shared<LifecycleMethodHandler>());
}

bool LifecycleMethodHandler::canHandleMethodCall(const channels::MethodCall& call) {
  return std::find(methods_.begin(), methods_.end(), call.method) != methods_.end();
}

runtime::Future<channels::Value> LifecycleMethodHandler::handleMethodCall(
    const channels::MethodCall& call) {
  if (call.method == "onPageShow") {
    PageLifecycleBinding::onPageShow();
  } else if (call.method == "onPageHide") {
    PageLifecycleBinding::onPageHide();
  }
  return runtime::Future<channels::Value>::value(channels::Value());
}

std::string LifecycleMethodHandler::toString() const {
  return fmt::format("LifecycleMethodHandler@{}", static_cast<const void*>(this));
}

}  // namespace app
