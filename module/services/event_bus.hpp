#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module/services/nmb_method_channel_handler.hpp"
#include "platform/runtime/json.hpp"

namespace app {

// Named notifications between pages, and to and from the host ("QuillaNotification").
// Listeners are grouped by owner (normally a page state, compared by identity) so a page drops
// all of its listeners at once when it is disposed.
class EventBus : public NMBMethodChannelHandler {
 public:
  using Callback = std::function<void(const runtime::Json& args)>;
  using Owner = const void*;

  // Created on first use; it then joins the host-call handlers.
  static EventBus& instance();
  static void resetForTesting();

  void addListener(const std::string& name, Owner owner, Callback callback);
  void removeListener(const std::string& name, Owner owner);
  void clearListeners(Owner owner);
  // Delivers synchronously to the listeners of the name; with sendToNative also forwards it to
  // the host (not awaited). A failing callback stops the delivery and the error propagates.
  void sendEvent(const std::string& name, const runtime::Json& args = nullptr,
                 bool sendToNative = false);

  bool canHandleMethodCall(const channels::MethodCall& call) override;
  runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call) override;
  std::string toString() const override;

  // Number of owners registered for a name (empty lists included).
  std::size_t ownerCount(const std::string& name) const;

 private:
  EventBus() = default;
  using CallbackList = std::vector<Callback>;
  using OwnerMap = std::vector<std::pair<Owner, std::shared_ptr<CallbackList>>>;

  std::vector<std::pair<std::string, OwnerMap>> registry_;

  OwnerMap* find(const std::string& name);
  const OwnerMap* find(const std::string& name) const;
};

// The global bus.
EventBus& bus();

}  // namespace app
