// The runners' readers of their command lines, on arbitrary texts: nimbo-host's --host-call
// (a method and its arguments in JSON), selka-widget's --now and --zone, and the notification
// runner's --device-token (hex). The first input byte picks the reader. A host call that reads
// can be sent to the module as given; a bad one is a FormatException and nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "host/nimbo_host/host_calls.hpp"
#include "host/selka_widget/launch_time.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/hex.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {
      const std::string method = input.ConsumeRandomLengthString(32);
      const std::string json = input.ConsumeRemainingBytesAsString();
      try {
        const host::HostCall call = host::parseHostCall(method, json);
        fuzz::check(!call.method.empty());
        // What nimbo-host sends once the module runs: it must not fail to encode then.
        (void)channels::StandardMethodCodec().encodeMethodCall({call.method, call.arguments});
      } catch (const runtime::FormatException&) {
      }
      break;
    }
    case 1: {
      const std::string zone = input.ConsumeRandomLengthString(40);
      const std::string now = input.ConsumeRemainingBytesAsString();
      (void)host::isKnownTimeZone(zone);
      (void)host::parseLaunchTime(now, zone);
      (void)host::parseLaunchTime(now, "Asia/Shanghai");
      break;
    }
    default: {
      const std::string text = input.ConsumeRemainingBytesAsString();
      if (const auto bytes = runtime::hexDecode(text))
        fuzz::check(bytes->size() * 2 == text.size());
      break;
    }
  }
  return 0;
}
