#include "host/nimbo_host/host_calls.hpp"

#include <memory>
#include <optional>

#include "host/test_host/test_host.hpp"
#include "platform/channels/json_value.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/text.hpp"

namespace host {
namespace {
// The container channel the module listens on for the host's calls.
constexpr const char* kContainerChannel = "nimbo.container";
// Pumps to wait for an answer before reporting that none came.
constexpr int kMaxPumps = 50;
}  // namespace

HostCall parseHostCall(const std::string& method, const std::string& json) {
  if (method.empty()) throw runtime::FormatException("--host-call needs a method name");
  HostCall call;
  try {
    call = {method, channels::valueFromJson(runtime::json::decode(json))};
  } catch (const std::exception& e) {
    throw runtime::FormatException("--host-call " + method + ": the arguments are not JSON (" +
                                   e.what() + "): " + json);
  }
  // What the channel cannot carry (lists nested deeper than its codec goes, a method name that
  // is not UTF-8) stops the run here, before the module starts, rather than failing unsent.
  try {
    (void)channels::StandardMethodCodec().encodeMethodCall({call.method, call.arguments});
  } catch (const runtime::Error& e) {
    throw runtime::FormatException("--host-call " + runtime::toValidUtf8(method) +
                                   ": cannot be sent to the module: " + e.toString());
  }
  return call;
}

std::string sendHostCall(TestHost& host, const HostCall& call, const std::function<void()>& pump) {
  auto answer = std::make_shared<std::optional<std::string>>();
  host.invoke(kContainerChannel, call.method, call.arguments)
      .then([answer](const channels::Value& v) { *answer = "replied " + v.toString(); })
      .catchError([answer](std::exception_ptr e) { *answer = "failed: " + runtime::errorText(e); })
      .ignore();
  for (int i = 0; i < kMaxPumps && !*answer; ++i) pump();
  return answer->value_or("no answer yet");
}

}  // namespace host
