#pragma once

#include <cstdint>

#include "platform/runtime/json.hpp"

namespace app {

// A member's activity in the group: topics ("讨论"), elite topics ("精选"), replies ("回复").
struct GroupActiveStats {
  std::int64_t post_count = 0;
  std::int64_t elite_count = 0;
  std::int64_t comments_count = 0;

  static GroupActiveStats fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const GroupActiveStats&) const = default;
};

}  // namespace app
