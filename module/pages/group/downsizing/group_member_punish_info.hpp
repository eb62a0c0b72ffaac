#pragma once

#include <cstdint>

#include "platform/runtime/json.hpp"

namespace app {

// A member's penalties in the group: locked from replying ("禁回"), topics deleted ("删帖").
struct GroupMemberPunishInfo {
  std::int64_t locked_count = 0;
  std::int64_t deleted_count = 0;

  static GroupMemberPunishInfo fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const GroupMemberPunishInfo&) const = default;
};

}  // namespace app
