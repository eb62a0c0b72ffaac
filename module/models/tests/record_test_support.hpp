#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace app::testing {

using runtime::Json;

inline Json parse(std::string_view text) { return runtime::json::decode(text); }

// The canonical text of a JSON text: compact, keys in their given order.
inline std::string canonical(std::string_view text) { return runtime::json::encode(parse(text)); }

// The message of the TypeError a read throws, or "(read)" when it reads.
inline std::string readError(const std::function<void()>& read) {
  try {
    read();
  } catch (const runtime::TypeError& error) {
    return error.message();
  }
  return "(read)";
}

// Reads text as Record, writes it, and checks the written text reads back into an equal record.
template <class Record>
std::string writtenText(std::string_view text) {
  const Record record = Record::fromJson(parse(text));
  const std::string written = runtime::json::encode(record.toJson());
  EXPECT_TRUE(Record::fromJson(parse(written)) == record) << written;
  return written;
}

}  // namespace app::testing
