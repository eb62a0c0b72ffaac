/*
 * Converts a group member to and from one JSON object. The inherited user fields and the
 * membership fields lie side by side in that object, so each direction handles the user part first
 * and then adds its own keys. A new field has to be added to both methods to survive a round trip.
 */
#include "module/pages/group/downsizing/group_member.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

GroupMember GroupMember::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "GroupMember");
  GroupMember member;
  member.readUser(object);
  member.member_role = rj::integer(object, "member_role");
  member.is_invited_manager = rj::flag(object, "is_invited_manager");
  member.weekly_topic_num = rj::integer(object, "weekly_topic_num");
  // The two nested records may be missing; ItemCell then leaves out their counts.
  member.punishment = rj::optionalRecord(object, "punishment", GroupMemberPunishInfo::fromJson);
  member.active_stats = rj::optionalRecord(object, "active_stats", GroupActiveStats::fromJson);
  member.is_frequent_member = rj::flag(object, "is_frequent_member");
  member.is_longtime_online_member = rj::flag(object, "is_longtime_online_member");
  member.join_data = rj::optionalText(object, "join_data");
  member.source_cn = rj::text(object, "source_cn");
  return member;
}

runtime::Json GroupMember::toJson() const {
  rj::Writer writer;
  // Written into the same writer, so the user's keys are not nested.
  writeUser(writer);
  writer.add("member_role", member_role)
      .add("is_invited_manager", is_invited_manager)
      .add("weekly_topic_num", weekly_topic_num)
      .add("punishment", rj::recordOrNull(punishment))
      .add("active_stats", rj::recordOrNull(active_stats))
      .add("is_frequent_member", is_frequent_member)
      .add("is_longtime_online_member", is_longtime_online_member)
      .add("join_data", join_data)
      .add("source_cn", source_cn);
  return writer.take();
}

}  // namespace app
