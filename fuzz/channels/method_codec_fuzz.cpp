// Reads arbitrary bytes as a method call and as a reply envelope. Only FormatException (and
// PlatformException for an error envelope) may come out; what decodes must survive re-encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/channels/platform_exception.hpp"
#include "platform/channels/standard_method_codec.hpp"
#include "platform/runtime/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const channels::StandardMethodCodec codec;
  const std::span<const std::uint8_t> input(data, size);

  try {
    const channels::MethodCall call = codec.decodeMethodCall(input);
    if (!(codec.decodeMethodCall(codec.encodeMethodCall(call)) == call)) std::abort();
  } catch (const runtime::FormatException&) {
  }

  try {
    const channels::Value result = codec.decodeEnvelope(input);
    if (!(codec.decodeEnvelope(codec.encodeSuccessEnvelope(result)) == result)) std::abort();
  } catch (const channels::PlatformException& error) {
    (void)error.toString();
    try {
      (void)codec.decodeEnvelope(
          codec.encodeErrorEnvelope(error.code(), error.message(), error.details()));
      std::abort();
    } catch (const channels::PlatformException& again) {
      if (again.code() != error.code() || again.message() != error.message() ||
          !(again.details() == error.details())) {
        std::abort();
      }
    }
  } catch (const runtime::FormatException&) {
  }
  return 0;
}
