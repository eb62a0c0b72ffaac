/*
 * Converts a group between JSON and NMBGroup. readBase and writeBase take care of the BasicContent
 * part, and the code here handles the group's own keys. The keys read and the keys written here
 * match one for one, and have to stay so for a group to survive being passed on as JSON text.
 */
#include "module/models/nmb_group.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

NMBGroup NMBGroup::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBGroup");
  NMBGroup group;
  group.readBase(object);
  group.owner_id = rj::text(object, "owner_id");
  group.name = rj::text(object, "name");
  group.avatar = rj::optionalText(object, "avatar");
  group.desc_abstract = rj::optionalText(object, "desc_abstract");
  group.uri = rj::optionalText(object, "uri");
  group.member_count = rj::integer(object, "member_count");
  group.member_name = rj::text(object, "member_name");
  group.background_mask_color = rj::text(object, "background_mask_color");
  // The third argument is the value for a missing key: a record without "member_role" gets 1000,
  // and toJson then writes 1000, so the default becomes an explicit role in the output.
  group.member_role = rj::integer(object, "member_role", kDefaultMemberRole);
  group.join_type = rj::text(object, "join_type");
  return group;
}

runtime::Json NMBGroup::toJson() const {
  rj::Writer writer;
  writeBase(writer);
  writer.add("owner_id", owner_id)
      .add("name", name)
      .add("avatar", avatar)
      .add("desc_abstract", desc_abstract)
      .add("uri", uri)
      .add("member_count", member_count)
      .add("member_name", member_name)
      .add("background_mask_color", background_mask_color)
      .add("member_role", member_role)
      .add("join_type", join_type);
  return writer.take();
}

}  // namespace app
