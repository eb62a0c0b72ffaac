#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "module/pages/group/downsizing/group_member.hpp"

namespace app {

// One page of the members of a group that a query matches.
struct GroupMembers {
  std::int64_t start = 0;
  std::int64_t count = 0;
  std::int64_t total = 0;
  // None when the reply has no list (not the same as an empty one).
  std::optional<std::vector<GroupMember>> members;

  static GroupMembers fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const GroupMembers&) const = default;
};

}  // namespace app
