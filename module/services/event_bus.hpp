#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module/services/nmb_method_channel_handler.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/foundation/listenable.hpp"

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

  // The owner keeps the handle: its destruction removes this callback, so a callback never
  // outlives its owner, and an object later made at the owner's address inherits nothing. The
  // handle may outlive the bus.
  [[nodiscard]] ui::ListenerHandle addListener(const std::string& name, Owner owner,
                                               Callback callback);
  void removeListener(const std::string& name, Owner owner);
  void clearListeners(Owner owner);
  // Delivers synchronously to the listeners of the name; with sendToNative also forwards it to
  // the host (not awaited). A callback removed during the delivery is not called in it; one
  // added to the list being walked is. A failing callback stops the delivery and the error
  // propagates.
  void sendEvent(const std::string& name, const runtime::Json& args = nullptr,
                 bool sendToNative = false);

  bool canHandleMethodCall(const channels::MethodCall& call) override;
  runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call) override;
  std::string toString() const override;

  // Number of owners registered for a name (empty lists included).
  std::size_t ownerCount(const std::string& name) const;

  ~EventBus() override;

 private:
  EventBus() = default;
  struct Listener {
    Callback callback;
    std::uint64_t sequence;
    bool removed = false;
  };
  struct OwnerEntry {
    Owner owner;
    std::vector<std::shared_ptr<Listener>> listeners;
    bool removed = false;
  };
  using OwnerMap = std::vector<std::shared_ptr<OwnerEntry>>;

  OwnerMap* find(const std::string& name);
  const OwnerMap* find(const std::string& name) const;
  static void drop(OwnerEntry& entry);
  void removeRegistration(const std::string& name, const std::shared_ptr<OwnerEntry>& owner,
                          const std::shared_ptr<Listener>& listener);

  std::vector<std::pair<std::string, OwnerMap>> registry_;
  std::uint64_t sequence_ = 0;
  std::shared_ptr<char> lifetime_ = std::make_shared<char>(0);
};

// The global bus.
EventBus& bus();

}  // namespace app
