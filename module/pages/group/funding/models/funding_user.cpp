/*
 * Converts a supporter from JSON and back, leaving the shared user fields to the base class and
 * handling only the extra text.
 */
#include "module/pages/group/funding/models/funding_user.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

FundingUser FundingUser::fromJson(const runtime::Json& json) {
  const auto& o = rj::object(json, "FundingUser");
  FundingUser user;
  user.readUser(o);
  user.text = rj::text(o, "text");
  return user;
}

runtime::Json FundingUser::toJson() const {
  rj::Writer writer;
  // Base fields are written first, then the text, into the same object.
  writeUser(writer);
  writer.add("text", text);
  return writer.take();
}

}  // namespace app
