#pragma once

#include <string>

#include "platform/channels/method_call.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"

namespace app {

// A receiver of host-to-module calls on the main channel.
class NMBMethodChannelHandler {
 public:
  virtual ~NMBMethodChannelHandler() = default;
  virtual bool canHandleMethodCall(const channels::MethodCall& call) = 0;
  virtual runtime::Future<channels::Value> handleMethodCall(const channels::MethodCall& call) {
    (void)call;
    return runtime::Future<channels::Value>::value(channels::Value());
  }
  // Debug text form.
  virtual std::string toString() const;
};

}  // namespace app
