// Decodes arbitrary bytes as one message. Anything but a clean FormatException is a fault, and a
// decoded value must encode and decode back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/channels/standard_message_codec.hpp"
#include "platform/channels/value.hpp"
#include "platform/runtime/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const channels::StandardMessageCodec codec;
  channels::Value value;
  try {
    value = codec.decodeMessage(std::span<const std::uint8_t>(data, size));
  } catch (const runtime::FormatException&) {
    return 0;
  }
  const channels::Value again = codec.decodeMessage(codec.encodeMessage(value));
  if (!(again == value) || again.hash() != value.hash()) std::abort();
  (void)value.toString();
  return 0;
}
