#include "module/services/event_bus.hpp"

#include <fmt/format.h>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"

namespace app {
namespace {
std::shared_ptr<EventBus>& slot() {
  static std::shared_ptr<EventBus> bus;
  return bus;
}
}  // namespace

EventBus& EventBus::instance() {
  auto& s = slot();
  if (!s) {
    s.reset(new EventBus());
    runtime::debugPrint("init EventBus " + s->toString());
    NMBMethodChannelManager::instance().addHandler(s);
  }
  return *s;
}

void EventBus::resetForTesting() { slot().reset(); }

EventBus& bus() { return EventBus::instance(); }

std::string EventBus::toString() const {
  return fmt::format("EventBus@{}", static_cast<const void*>(this));
}

EventBus::OwnerMap* EventBus::find(const std::string& name) {
  for (auto& [n, owners] : registry_) {
    if (n == name) return &owners;
  }
  return nullptr;
}

const EventBus::OwnerMap* EventBus::find(const std::string& name) const {
  for (const auto& [n, owners] : registry_) {
    if (n == name) return &owners;
  }
  return nullptr;
}

std::size_t EventBus::ownerCount(const std::string& name) const {
  const OwnerMap* owners = find(name);
  return owners ? owners->size() : 0;
}

void EventBus::addListener(const std::string& name, Owner owner, Callback callback) {
  OwnerMap* owners = find(name);
  if (!owners) {
    registry_.emplace_back(name, OwnerMap{});
    owners = &registry_.back().second;
  }
  for (auto& [o, list] : *owners) {
    if (o == owner) {
      list->push_back(std::move(callback));
      return;
    }
  }
  owners->emplace_back(owner, std::make_shared<CallbackList>(CallbackList{std::move(callback)}));
}

void EventBus::removeListener(const std::string& name, Owner owner) {
  OwnerMap* owners = find(name);
  if (!owners) return;
  std::erase_if(*owners, [&](const auto& entry) { return entry.first == owner; });
}

void EventBus::clearListeners(Owner owner) {
  for (auto& [name, owners] : registry_) {
    std::erase_if(owners, [&](const auto& entry) { return entry.first == owner; });
  }
}

void EventBus::sendEvent(const std::string& name, const runtime::Json& args, bool sendToNative) {
  if (sendToNative) {
    NMBMethodChannelManager::instance().sendMessageToNative(
        "QuillaNotification",
        channels::Value::map({{"name", name}, {"args", runtime::json::encode(args)}}));
  }
  const OwnerMap* owners = find(name);
  if (!owners) return;
  // A copy of the owners; each owner's list is walked live, so callbacks added to it during this
  // delivery are called too.
  const OwnerMap snapshot = *owners;
  for (const auto& [owner, list] : snapshot) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      Callback cb = (*list)[i];
      cb(args);
    }
  }
}

bool EventBus::canHandleMethodCall(const channels::MethodCall& call) {
  return call.method == "QuillaNotification";
}

runtime::Future<channels::Value> EventBus::handleMethodCall(const channels::MethodCall& call) {
  const channels::Value& nameValue = call.arguments["name"];
  if (!nameValue.isString()) {
    throw runtime::TypeError("\"name\" of a notification must be a String, got " +
                             std::string(nameValue.kindName()));
  }
  const channels::Value& argsValue = call.arguments["args"];
  runtime::Json args = nullptr;
  // Absent arguments are delivered as null rather than failing the notification.
  if (!argsValue.isNull()) {
    if (!argsValue.isString()) {
      throw runtime::TypeError("\"args\" of a notification must be a String, got " +
                               std::string(argsValue.kindName()));
    }
    args = runtime::json::decode(argsValue.asString());
  }
  sendEvent(nameValue.asString(), args, false);
  return runtime::Future<channels::Value>::value(channels::Value());
}

}  // namespace app
