#include "module/services/event_bus.hpp"

#include <fmt/format.h>

#include <algorithm>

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
    // A handler for the life of the module.
    NMBMethodChannelManager::instance().addHandler(s).release();
  }
  return *s;
}

void EventBus::resetForTesting() { slot().reset(); }

EventBus::~EventBus() {
  for (auto& [name, owners] : registry_) {
    for (auto& owner : owners) drop(*owner);
  }
}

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

void EventBus::drop(OwnerEntry& entry) {
  entry.removed = true;
  for (auto& listener : entry.listeners) listener->removed = true;
  entry.listeners.clear();
}

ui::ListenerHandle EventBus::addListener(const std::string& name, Owner owner, Callback callback) {
  OwnerMap* owners = find(name);
  if (!owners) {
    registry_.emplace_back(name, OwnerMap{});
    owners = &registry_.back().second;
  }
  std::shared_ptr<OwnerEntry> entry;
  for (auto& candidate : *owners) {
    if (candidate->owner == owner) entry = candidate;
  }
  if (!entry) {
    entry = std::make_shared<OwnerEntry>(OwnerEntry{owner, {}, false});
    owners->push_back(entry);
  }
  auto listener = std::make_shared<Listener>(Listener{std::move(callback), ++sequence_, false});
  entry->listeners.push_back(listener);
  return ui::ListenerHandle([this, alive = std::weak_ptr<char>(lifetime_), name,
                             weakOwner = std::weak_ptr<OwnerEntry>(entry),
                             weakListener = std::weak_ptr<Listener>(listener)] {
    auto ownerEntry = weakOwner.lock();
    auto l = weakListener.lock();
    if (!alive.lock() || !ownerEntry || !l || l->removed) return;
    removeRegistration(name, ownerEntry, l);
  });
}

void EventBus::removeRegistration(const std::string& name, const std::shared_ptr<OwnerEntry>& owner,
                                  const std::shared_ptr<Listener>& listener) {
  listener->removed = true;
  std::erase(owner->listeners, listener);
  // The owner is going away: with its last callback gone it leaves the registry, so nothing is
  // kept under its address.
  if (owner->listeners.empty()) {
    owner->removed = true;
    if (OwnerMap* owners = find(name)) std::erase(*owners, owner);
  }
}

void EventBus::removeListener(const std::string& name, Owner owner) {
  OwnerMap* owners = find(name);
  if (!owners) return;
  std::erase_if(*owners, [&](const auto& entry) {
    if (entry->owner != owner) return false;
    drop(*entry);
    return true;
  });
}

void EventBus::clearListeners(Owner owner) {
  for (auto& [name, owners] : registry_) {
    std::erase_if(owners, [&](const auto& entry) {
      if (entry->owner != owner) return false;
      drop(*entry);
      return true;
    });
  }
}

void EventBus::sendEvent(const std::string& name, const runtime::Json& args, bool sendToNative) {
  if (sendToNative) {
    // Not awaited; a failure (also one of encoding) reaches the zone's handler.
    runtime::Future<channels::Value> sent;
    try {
      sent = NMBMethodChannelManager::instance().sendMessageToNative(
          "QuillaNotification",
          channels::Value::map({{"name", name}, {"args", runtime::json::encode(args)}}));
    } catch (...) {
      sent = runtime::Future<channels::Value>::error(std::current_exception());
    }
  }
  const OwnerMap* owners = find(name);
  if (!owners) return;
  // A copy of the owners: owners added or removed by a callback do not disturb this delivery.
  // Each owner's list is walked live, in the order of registration, so a callback added to it
  // during this delivery is called too, and one removed is not.
  const OwnerMap snapshot = *owners;
  for (const auto& owner : snapshot) {
    std::uint64_t last = 0;
    while (!owner->removed) {
      auto next = std::find_if(owner->listeners.begin(), owner->listeners.end(),
                               [&](const auto& l) { return l->sequence > last; });
      if (next == owner->listeners.end()) break;
      const std::shared_ptr<Listener> listener = *next;
      last = listener->sequence;
      if (listener->removed) continue;
      // A copy: the callback may remove itself.
      const Callback callback = listener->callback;
      callback(args);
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
  if (!argsValue.isNull() && !argsValue.isString()) {
    throw runtime::TypeError("\"args\" of a notification must be a String, got " +
                             std::string(argsValue.kindName()));
  }
  // Absent arguments are the empty text, which is no JSON: the host gets the error reply and no
  // listener runs.
  const runtime::Json args =
      runtime::json::decode(argsValue.isNull() ? std::string() : argsValue.asString());
  sendEvent(nameValue.asString(), args, false);
  return runtime::Future<channels::Value>::value(channels::Value());
}

}  // namespace app
