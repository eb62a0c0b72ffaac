/*
 * Passes the host's page show and hide calls on to a set of observers. LifecycleMethodHandler,
 * once registered with the channel manager by prepare, picks out the two methods and calls
 * PageLifecycleBinding, which walks a snapshot of the set. Entries hold plain pointers and do not
 * own their observers, so a registration must end before its observer is destroyed. The removed
 * flag keeps a running walk from calling an observer that has just left.
 */
#include "module/services/page_lifecycle_binding.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/debug_print.hpp"

namespace app {
namespace {

struct Entry {
  PageLifecycleObserver* observer;
  bool removed = false;
};
using Observers = std::vector<std::shared_ptr<Entry>>;

// Held through a shared pointer so that handles can tell whether the set still exists.
std::shared_ptr<Observers>& observers() {
  static std::shared_ptr<Observers> set = std::make_shared<Observers>();
  if (!set) set = std::make_shared<Observers>();
  return set;
}

void eraseIf(Observers& set, const std::function<bool(const Entry&)>& match) {
  std::erase_if(set, [&](const std::shared_ptr<Entry>& e) {
    if (!match(*e)) return false;
    // Flagged as it leaves the set, because a walk may still hold this entry in its snapshot.
    e->removed = true;
    return true;
  });
}

template <class F>
void walk(F call) {
  // Copying the pointers lets observers add or remove entries while being called without
  // disturbing the loop. One added meanwhile waits for the next event.
  const Observers snapshot = *observers();
  for (const auto& entry : snapshot) {
    if (!entry->removed) call(*entry->observer);
  }
}

}  // namespace

void PageLifecycleObserver::onPageShow() { runtime::debugPrint("LifecyclePage - onPageShow"); }
void PageLifecycleObserver::onPageHide() { runtime::debugPrint("LifecyclePage - onPageHide"); }

ui::ListenerHandle PageLifecycleBinding::addObserver(PageLifecycleObserver& observer) {
  auto& set = *observers();
  const bool present =
      std::any_of(set.begin(), set.end(), [&](const auto& e) { return e->observer == &observer; });
  if (present) return {};
  auto entry = std::make_shared<Entry>(Entry{&observer});
  set.push_back(entry);
  // Both captures are weak, so the handle keeps neither the set nor the entry alive.
  return ui::ListenerHandle(
      [owner = std::weak_ptr<Observers>(observers()), weak = std::weak_ptr<Entry>(entry)] {
        auto set = owner.lock();
        auto e = weak.lock();
        if (!set || !e) return;
        // Matches the entry itself and not the observer, so a late handle leaves a newer
        // registration of the same observer in place.
        eraseIf(*set, [&](const Entry& candidate) { return &candidate == e.get(); });
      });
}

void PageLifecycleBinding::removeObserver(PageLifecycleObserver& observer) {
  eraseIf(*observers(), [&](const Entry& e) { return e.observer == &observer; });
}

void PageLifecycleBinding::onPageShow() {
  walk([](PageLifecycleObserver& o) { o.onPageShow(); });
}

void PageLifecycleBinding::onPageHide() {
  walk([](PageLifecycleObserver& o) { o.onPageHide(); });
}

std::size_t PageLifecycleBinding::observerCount() { return observers()->size(); }
void PageLifecycleBinding::resetForTesting() {
  // The flags stop a walk in progress from calling the remaining observers, which replacing the
  // set alone would not do.
  for (auto& e : *observers()) e->removed = true;
  observers() = std::make_shared<Observers>();
}

void LifecycleMethodHandler::prepare() {
  // Registered for the life of the module.
  NMBMethodChannelManager::instance()
      .addHandler(std::make_shared<LifecycleMethodHandler>())
      .release();
}

bool LifecycleMethodHandler::canHandleMethodCall(const channels::MethodCall& call) {
  // Keep methods_ in step with the branches of handleMethodCall: a method listed without a branch
  // would be answered without any observer being told.
  return std::find(methods_.begin(), methods_.end(), call.method) != methods_.end();
}

runtime::Future<channels::Value> LifecycleMethodHandler::handleMethodCall(
    const channels::MethodCall& call) {
  if (call.method == "onPageShow") {
    PageLifecycleBinding::onPageShow();
  } else if (call.method == "onPageHide") {
    PageLifecycleBinding::onPageHide();
  }
  // Reached only after the observers have returned; if one throws, its error leaves this function
  // and no value is answered.
  return runtime::Future<channels::Value>::value(channels::Value());
}

std::string LifecycleMethodHandler::toString() const {
  return fmt::format("LifecycleMethodHandler@{}", static_cast<const void*>(this));
}

}  // namespace app
