#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/models/user.hpp"
#include "module/pages/group/downsizing/group_active_stats.hpp"
#include "module/pages/group/downsizing/group_member_punish_info.hpp"

namespace app {

// A user with the facts of their membership in one group.
class GroupMember final : public User {
 public:
  std::int64_t member_role = 0;
  bool is_invited_manager = false;
  std::int64_t weekly_topic_num = 0;
  std::optional<GroupMemberPunishInfo> punishment;
  std::optional<GroupActiveStats> active_stats;
  bool is_frequent_member = false;
  bool is_longtime_online_member = false;
  std::optional<std::string> join_data;
  // A short label of the server's, shown in the ignored list.
  std::string source_cn;

  static GroupMember fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const GroupMember&) const = default;
};

}  // namespace app
