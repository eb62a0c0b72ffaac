// Arbitrary bytes through the JSON decoder into the content decoder and the history page reader.
// Whatever reads must write, and what it writes must read back into an equal record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "module/models/decode_content.hpp"
#include "module/models/history_array.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/json_reads.hpp"

namespace {

// Decodes an item and checks that its written form decodes to an equal record. Users and groups
// write no "type", so the item's own type goes along for choosing the kind again.
void checkRoundTrip(const runtime::Json& item) {
  const auto record = app::decodeContent(item);
  auto written = runtime::json::decode(runtime::json::encode(record->toJson()));
  if (!written.contains("type") && item.contains("type")) written["type"] = item["type"];
  if (!app::decodeContent(written)->equals(*record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtime::Json json;
  try {
    json = runtime::json::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const runtime::FormatException&) {
    return 0;
  }
  try {
    checkRoundTrip(json);
  } catch (const runtime::TypeError&) {
  }
  try {
    const auto page = app::HistoryArray::fromJson(json);
    page.toJson();
    if (const auto* items = runtime::json::optionalList(json, "items")) {
      for (const auto& item : *items) checkRoundTrip(item);
    }
  } catch (const runtime::TypeError&) {
  }
  return 0;
}
