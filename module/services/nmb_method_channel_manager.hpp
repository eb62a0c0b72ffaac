#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/services/nmb_method_channel_handler.hpp"
#include "platform/channels/method_channel.hpp"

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
  void addHandler(std::shared_ptr<NMBMethodChannelHandler> handler);
  void removeHandler(const NMBMethodChannelHandler* handler);
  std::size_t handlerCount() const { return handlers_.size(); }

  runtime::Future<channels::Value> sendMessageToNative(const std::string& method,
                                                       channels::Value arguments = {});
  runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call);

  std::string toString() const;

 private:
  NMBMethodChannelManager();

  channels::MethodChannel channel_;
  std::vector<std::shared_ptr<NMBMethodChannelHandler>> handlers_;
};

}  // namespace app
