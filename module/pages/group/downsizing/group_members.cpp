/*
 * Converts one page of group members to and from JSON, leaving each member to GroupMember.
 */
#include "module/pages/group/downsizing/group_members.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

GroupMembers GroupMembers::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "GroupMembers");
  GroupMembers page;
  page.start = rj::integer(object, "start");
  page.count = rj::integer(object, "count");
  page.total = rj::integer(object, "total");
  // The list stays optional, so that toJson can tell a missing list from an empty one.
  page.members = rj::optionalRecordList(object, "members", GroupMember::fromJson);
  return page;
}

runtime::Json GroupMembers::toJson() const {
  return rj::Writer()
      .add("start", start)
      .add("count", count)
      .add("total", total)
      .add("members", rj::recordListOrNull(members))
      .take();
}

}  // namespace app
