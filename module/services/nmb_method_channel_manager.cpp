#include "module/services/nmb_method_channel_manager.hpp"

#include <algorithm>

#include <fmt/format.h>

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
    s.reset(new NMBMethodChannelManager());
    runtime::debugPrint("init method manager " + s->toString());
  }
  return *s;
}

void NMBMethodChannelManager::resetForTesting() { slot().reset(); }

NMBMethodChannelManager::NMBMethodChannelManager() : channel_(kMainChannelName) {}

std::string NMBMethodChannelManager::toString() const {
  return fmt::format("NMBMethodChannelManager@{}", static_cast<const void*>(this));
}

void NMBMethodChannelManager::setMethodHandler() {
  channel_.setMethodCallHandler(
      [this](const channels::MethodCall& call) { return handleMethodCall(call); });
}

void NMBMethodChannelManager::addHandler(std::shared_ptr<NMBMethodChannelHandler> handler) {
  if (!handler) return;
  const bool present = std::any_of(handlers_.begin(), handlers_.end(),
                                   [&](const auto& h) { return h.get() == handler.get(); });
  if (!present) handlers_.push_back(handler);
  runtime::debugPrint(fmt::format("add {}, size={}", handler->toString(), handlers_.size()));
}

void NMBMethodChannelManager::removeHandler(const NMBMethodChannelHandler* handler) {
  std::string text = handler ? handler->toString() : "null";
  std::erase_if(handlers_, [&](const auto& h) { return h.get() == handler; });
  runtime::debugPrint(fmt::format("remove {}, size={}", text, handlers_.size()));
}

runtime::Future<channels::Value> NMBMethodChannelManager::sendMessageToNative(
    const std::string& method, channels::Value arguments) {
  return channel_.invokeMethod(method, std::move(arguments));
}

runtime::Future<channels::Value> NMBMethodChannelManager::handleMethodCall(
    const channels::MethodCall& call) {
  runtime::debugPrint("handleMethodCall " + callText(call));
  // A copy: handlers added or removed while a call waits do not change this walk.
  const auto handlers = handlers_;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if ((*it)->canHandleMethodCall(call)) return (*it)->handleMethodCall(call);
  }
  runtime::debugPrint(callText(call) + " not implemented");
  return runtime::Future<channels::Value>::value(channels::Value());
}

}  // namespace app
