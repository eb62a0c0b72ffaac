/*
 * Holds the single manager that joins the module to its host: incoming calls are dispatched to
 * registered handlers and outgoing ones go to the method channel. Handlers sit in shared entries
 * that are flagged as removed when they leave the list, so a dispatch walking its copy can notice.
 * A lifetime token, watched through weak pointers, tells handles and the channel's callback
 * whether the manager still exists. Host calls arrive through the channel only after
 * setMethodHandler has run.
 */
#include "module/services/nmb_method_channel_manager.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "platform/runtime/debug_print.hpp"

namespace app {
namespace {
std::unique_ptr<NMBMethodChannelManager>& slot() {
  static std::unique_ptr<NMBMethodChannelManager> manager;
  return manager;
}
std::string callText(const channels::MethodCall& call) { return call.toString(); }
}  // namespace

std::string NMBMethodChannelHandler::toString() const {
  return fmt::format("Instance of NMBMethodChannelHandler@{}", static_cast<const void*>(this));
}

NMBMethodChannelManager& NMBMethodChannelManager::instance() {
  auto& s = slot();
  if (!s) {
    // The constructor is private, so std::make_unique could not call it.
    s.reset(new NMBMethodChannelManager());
    runtime::debugPrint("init method manager " + s->toString());
  }
  return *s;
}

void NMBMethodChannelManager::resetForTesting() { slot().reset(); }

NMBMethodChannelManager::NMBMethodChannelManager() : channel_(kMainChannelName) {}

// The messenger may already be gone (at exit), so the channel's handler is not touched here: it
// holds only a weak reference and answers null once the manager is gone.
NMBMethodChannelManager::~NMBMethodChannelManager() {
  // A dispatch still walking its own copy of the list then skips the handlers it has not reached.
  for (auto& entry : handlers_) entry->removed = true;
}

std::string NMBMethodChannelManager::toString() const {
  return fmt::format("NMBMethodChannelManager@{}", static_cast<const void*>(this));
}

void NMBMethodChannelManager::setMethodHandler() {
  channel_.setMethodCallHandler(
      [this, alive = std::weak_ptr<char>(lifetime_)](const channels::MethodCall& call) {
        if (!alive.lock()) return runtime::Future<channels::Value>::value(channels::Value());
        return handleMethodCall(call);
      });
}

ui::ListenerHandle NMBMethodChannelManager::addHandler(
    std::shared_ptr<NMBMethodChannelHandler> handler) {
  if (!handler) return {};
  const bool present = std::any_of(handlers_.begin(), handlers_.end(),
                                   [&](const auto& e) { return e->handler == handler; });
  std::shared_ptr<Entry> entry;
  // For a handler that is already present, entry stays null, which leads to the empty handle
  // below.
  if (!present) handlers_.push_back(entry = std::make_shared<Entry>(Entry{handler}));
  runtime::debugPrint(fmt::format("add {}, size={}", handler->toString(), handlers_.size()));
  if (!entry) return {};
  // Removes exactly this registration, not a later one of the same handler.
  return ui::ListenerHandle(
      [this, alive = std::weak_ptr<char>(lifetime_), weak = std::weak_ptr<Entry>(entry)] {
        // Holding the entry here keeps its handler alive until removeHandler has finished, even
        // after the list drops it.
        auto e = weak.lock();
        if (!alive.lock() || !e || e->removed) return;
        removeHandler(e->handler.get());
      });
}

void NMBMethodChannelManager::erase(const NMBMethodChannelHandler* handler) {
  std::erase_if(handlers_, [&](const auto& e) {
    if (e->handler.get() != handler) return false;
    // Flagged as it leaves the list, because a running dispatch may still hold this entry in its
    // copy.
    e->removed = true;
    return true;
  });
}

void NMBMethodChannelManager::removeHandler(const NMBMethodChannelHandler* handler) {
  // The text is taken before the erase, which may destroy the handler along with its last
  // reference.
  std::string text = handler ? handler->toString() : "null";
  erase(handler);
  runtime::debugPrint(fmt::format("remove {}, size={}", text, handlers_.size()));
}

runtime::Future<channels::Value> NMBMethodChannelManager::sendMessageToNative(
    const std::string& method, channels::Value arguments) const {
  try {
    return channel_.invokeMethod(method, std::move(arguments));
  } catch (...) {
    return runtime::Future<channels::Value>::error(std::current_exception());
  }
}

runtime::Future<channels::Value> NMBMethodChannelManager::handleMethodCall(
    const channels::MethodCall& call) {
  runtime::debugPrint("handleMethodCall " + callText(call));
  // A copy: handlers added while a call is dispatched are not asked; one removed meanwhile (by
  // an earlier handler's answer) is skipped.
  const auto handlers = handlers_;
  // Walking backwards lets the newest handler win: with A added before B and both able to take the
  // call, B handles it and A is not asked.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    const auto entry = *it;
    if (entry->removed) continue;
    if (entry->handler->canHandleMethodCall(call)) return entry->handler->handleMethodCall(call);
  }
  // A call that no handler claims succeeds with an empty value; the future does not fail.
  runtime::debugPrint(callText(call) + " not implemented");
  return runtime::Future<channels::Value>::value(channels::Value());
}

}  // namespace app
