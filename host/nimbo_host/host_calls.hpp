#pragma once
// Calls the host application makes to the module (page shown or hidden, insets, notifications),
// given on the command line as a method and its arguments in JSON.
#include <functional>
#include <string>

#include "platform/channels/value.hpp"

namespace host {

class TestHost;

struct HostCall {
  std::string method;
  channels::Value arguments;
};

// Reads "--host-call METHOD JSON"; arguments that are not JSON, or an empty method, are a
// runtime::FormatException naming the call.
HostCall parseHostCall(const std::string& method, const std::string& json);

// Sends the call to the module on its container channel and lets frames pass (`pump`) until it
// is answered (at most a few virtual seconds). Answers what the module replied, as a line.
std::string sendHostCall(TestHost& host, const HostCall& call, const std::function<void()>& pump);

}  // namespace host
