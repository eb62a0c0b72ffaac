/*
 * Reads and writes user records and the location nested in them. fromJson checks that it has an
 * object and lets readUser fill the fields; toJson passes a writer through writeUser and takes the
 * result. A key added to one of the two helpers has to be added to the other, or it is lost when a
 * record is written back.
 */
#include "module/models/user.hpp"

#include "module/models/record_json.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace app {

namespace rj = record_json;

NMBLocation NMBLocation::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBLocation");
  NMBLocation location;
  location.id = rj::text(object, "id");
  location.name = rj::text(object, "name");
  return location;
}

runtime::Json NMBLocation::toJson() const {
  return rj::Writer().add("id", id).add("name", name).take();
}

// Expects an object whose kind the caller has already checked, as fromJson does with rj::object.
void User::readUser(const runtime::Json& object) {
  readBase(object);
  name = rj::text(object, "name");
  avatar = rj::optionalText(object, "avatar");
  intro = rj::optionalText(object, "intro");
  uri = rj::optionalText(object, "uri");
  followers_count = rj::integer(object, "followers_count");
  following_count = rj::integer(object, "following_count");
  display_followers_count = rj::optionalText(object, "display_followers_count");
  loc = rj::optionalRecord(object, "loc", NMBLocation::fromJson);
}

// The order of these calls is the order of the keys in the text, which the round-trip test
// compares.
void User::writeUser(runtime::json::ObjectWriter& writer) const {
  writeBase(writer);
  writer.add("name", name)
      .add("avatar", avatar)
      .add("intro", intro)
      .add("uri", uri)
      .add("followers_count", followers_count)
      .add("following_count", following_count)
      .add("display_followers_count", display_followers_count)
      .add("loc", rj::recordOrNull(loc));
}

User User::fromCurrentUserText(std::string_view text) {
  const runtime::Json json = runtime::json::decode(text);
  // Valid JSON of another kind, such as [], decodes without error and is stopped here, so the
  // message speaks of the current user.
  if (!json.is_object()) {
    throw runtime::TypeError("the current user must be a JSON object, got " +
                             std::string(runtime::json::kindName(json)));
  }
  return fromJson(json);
}

User User::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "User");
  User user;
  user.readUser(object);
  return user;
}

runtime::Json User::toJson() const {
  rj::Writer writer;
  writeUser(writer);
  return writer.take();
}

}  // namespace app
