/*
 * Reads and writes a member's two penalty counts as a JSON object; both methods use the same keys,
 * so a renamed key has to be changed in both.
 */
#include "module/pages/group/downsizing/group_member_punish_info.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

GroupMemberPunishInfo GroupMemberPunishInfo::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "GroupMemberPunishInfo");
  GroupMemberPunishInfo info;
  info.locked_count = rj::integer(object, "locked_count");
  info.deleted_count = rj::integer(object, "deleted_count");
  return info;
}

runtime::Json GroupMemberPunishInfo::toJson() const {
  return rj::Writer().add("locked_count", locked_count).add("deleted_count", deleted_count).take();
}

}  // namespace app
