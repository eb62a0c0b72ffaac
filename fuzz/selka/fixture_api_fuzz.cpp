// A user's fixture file as the fixture API server reads it: only the documented error may
// escape, and every answer has a status the server can send.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/fixture_api_server/fixture_api.hpp"
#include "platform/runtime/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const host::FixtureApi api(host::FixtureApi::parseEntries(text, "api/fuzz.json"));
    for (const auto& entry : api.entries()) {
      const auto reply = api.answer(entry.method.value_or("GET"), entry.path, entry.query);
      if (reply.status < 200 || reply.status > 599) __builtin_trap();
    }
  } catch (const runtime::FormatException&) {
  }
  return 0;
}
