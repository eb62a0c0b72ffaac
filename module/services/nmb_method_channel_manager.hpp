#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/services/nmb_method_channel_handler.hpp"
#include "platform/channels/method_channel.hpp"
#include "platform/ui/foundation/listenable.hpp"

namespace app {

inline constexpr const char* kMainChannelName = "nimbo.container";

// The module's end of the main channel: dispatches host calls to the registered handlers, newest
// first, and carries module-to-host calls.
class NMBMethodChannelManager {
 public:
  static NMBMethodChannelManager& instance();
  // Drops the single instance so that a test starts from a fresh module.
  static void resetForTesting();

  const channels::MethodChannel& channel() const { return channel_; }

  // Installs the dispatch as the main channel's call handler.
  void setMethodHandler();
  // Adds the handler unless it is already registered. The handle removes it when destroyed, so a
  // handler that belongs to a page goes with the page; a handler that stays for the life of the
  // module releases its handle. Adding one that is present answers an empty handle: the first
  // registration keeps owning it.
  [[nodiscard]] ui::ListenerHandle addHandler(std::shared_ptr<NMBMethodChannelHandler> handler);
  void removeHandler(const NMBMethodChannelHandler* handler);
  std::size_t handlerCount() const { return handlers_.size(); }

  // Every module-to-host call goes through here. It never throws into its caller: a call that
  // cannot even be sent (a text that is not UTF-8, no messenger) answers a failed future, which
  // reaches the zone's handler once when nobody awaits it.
  runtime::Future<channels::Value> sendMessageToNative(const std::string& method,
                                                       channels::Value arguments = {}) const;
  runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call);

  std::string toString() const;

  ~NMBMethodChannelManager();

 private:
  NMBMethodChannelManager();

  struct Entry {
    std::shared_ptr<NMBMethodChannelHandler> handler;
    bool removed = false;
  };
  void erase(const NMBMethodChannelHandler* handler);

  channels::MethodChannel channel_;
  std::vector<std::shared_ptr<Entry>> handlers_;
  // Lets handles and the channel's dispatch outlive the manager.
  std::shared_ptr<char> lifetime_ = std::make_shared<char>(0);
};

}  // namespace app
