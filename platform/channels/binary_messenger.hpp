#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"

namespace channels {

using ByteBuffer = std::vector<std::uint8_t>;
// A reply; none means that nobody on the other side handles the channel.
using Reply = std::optional<ByteBuffer>;

// Sends encoded messages to the other side and receives the other side's messages by channel name.
class BinaryMessenger {
 public:
  // Answers one incoming message. A handler that fails is answered with none.
  using MessageHandler = std::function<runtime::Future<Reply>(const ByteBuffer& message)>;

  virtual ~BinaryMessenger() = default;
  virtual runtime::Future<Reply> send(const std::string& channel, ByteBuffer message) = 0;
  // Installs the handler of a channel; an empty handler removes it.
  virtual void setMessageHandler(const std::string& channel, MessageHandler handler) = 0;
  virtual bool hasMessageHandler(const std::string& channel) const = 0;
};

// Two messengers joined back to back, as the engine joins the module and its host. A message
// sent on one side reaches the handler of the same channel on the other side in a later turn of
// the event loop; its reply comes back the same way. Handlers run in the zone they were set in.
class MessengerLink {
 public:
  MessengerLink();
  ~MessengerLink();
  MessengerLink(const MessengerLink&) = delete;
  MessengerLink& operator=(const MessengerLink&) = delete;

  BinaryMessenger& moduleSide();
  BinaryMessenger& hostSide();
  // Every message, both ways, for diagnostics: (channel, from the module side?).
  using Tap = std::function<void(const std::string& channel, bool fromModule, const ByteBuffer&)>;
  void setTap(Tap tap);

 private:
  class Endpoint;
  std::shared_ptr<Endpoint> module_;
  std::shared_ptr<Endpoint> host_;
  std::shared_ptr<Tap> tap_;
};

}  // namespace channels
