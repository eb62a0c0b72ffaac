#pragma once

#include <functional>
#include <string>

#include "platform/channels/binary_messenger.hpp"
#include "platform/channels/method_call.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"

namespace channels {

// The messenger that channels made without one use (the engine's, in a running module).
BinaryMessenger* defaultBinaryMessenger();
void setDefaultBinaryMessenger(BinaryMessenger* messenger);

// A named channel using the standard method codec. Channels are identified by name: two objects
// with the same name and messenger are the same channel, and share its one call handler.
class MethodChannel {
 public:
  // Answers one call. Throw PlatformException for an error reply, MissingPluginException for a
  // "not implemented" reply; any other failure becomes an error reply with code "error".
  using Handler = std::function<runtime::Future<Value>(const MethodCall& call)>;

  explicit MethodChannel(std::string name, BinaryMessenger* messenger = nullptr);

  const std::string& name() const { return name_; }

  // Fails with PlatformException for an error reply and MissingPluginException when the other
  // side does not handle the method.
  runtime::Future<Value> invokeMethod(const std::string& method, Value arguments = Value()) const;
  void setMethodCallHandler(Handler handler) const;

 private:
  BinaryMessenger& messenger() const;

  std::string name_;
  BinaryMessenger* messenger_;
};

}  // namespace channels
