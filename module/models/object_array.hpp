#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/json.hpp"

namespace app {

// One page of a paged list: where it starts, its size and the whole list's total, with the
// items kept exactly as they came.
struct ObjectArray {
  std::int64_t start = 0;
  std::int64_t count = 0;
  std::int64_t total = 0;
  std::vector<runtime::Json> items;  // empty if absent
  // The key toJson writes the items under; reading sets it to "items".
  std::string itemsKey = "items";

  static ObjectArray fromJson(const runtime::Json& json);
  // {"start", "count", "total", itemsKey}, in that order.
  runtime::Json toJson() const;
  bool operator==(const ObjectArray&) const = default;
};

}  // namespace app
