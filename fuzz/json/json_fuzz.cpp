// Decodes arbitrary bytes, reads every field of the result with each checked read, and checks
// that encoding a decoded value reads back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/json_reads.hpp"

namespace {

namespace json = runtime::json;
using runtime::Json;

template <class Read>
void tryRead(Read read) {
  try {
    read();
  } catch (const runtime::TypeError&) {
  }
}

void readAll(const Json& value) {
  if (!value.is_object()) return;
  for (const auto& entry : value.get_ref<const Json::object_t&>()) {
    const std::string& key = entry.first;
    tryRead([&] { json::optionalInt(value, key); });
    tryRead([&] { json::optionalReal(value, key); });
    tryRead([&] { json::optionalBool(value, key); });
    tryRead([&] { json::optionalText(value, key); });
    tryRead([&] { json::requiredList(value, key); });
    tryRead([&] { json::requiredObject(value, key); });
    readAll(entry.second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json value;
  try {
    value = json::decode(text);
  } catch (const runtime::FormatException&) {
    return 0;
  }
  readAll(value);
  tryRead([&] { json::optionalInt(value, "id"); });
  // Decoded text is valid UTF-8 with finite numbers, so it always encodes and reads back.
  if (json::decode(json::encode(value)) != value) std::abort();
  if (json::decode(json::encode(value, 2)) != value) std::abort();
  return 0;
}
